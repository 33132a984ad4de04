#include "app/throwaway_account.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// The Debian package as a user gets it: built by CPack from this build, opened with dpkg, its
// desktop files checked by the desktop's own validators, its Depends checked against what the
// app really loads, and the installed app started from a throwaway root.
class TestPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_deb;
    QString m_root; // the package unpacked with dpkg -x
    QSet<QString> m_depends;

    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    static Run run(const QString &program, const QStringList &arguments, int timeoutMs = 300000)
    {
        QProcess process;
        process.start(program, arguments);
        Run result;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return result;
    }

    // The Debian package that owns a file, or empty.
    static QString owner(const QString &path)
    {
        const Run result = run(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), path});
        if (result.exitCode != 0)
            return {};
        return QString::fromUtf8(result.out).section(QLatin1Char(':'), 0, 0).trimmed();
    }

    // Every Debian package that owns a file matching the pattern, without its architecture.
    static QStringList owners(const QString &pattern)
    {
        const Run result = run(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), pattern});
        QStringList found;
        if (result.exitCode != 0)
            return found;
        for (const QString &line : QString::fromUtf8(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString names = line.section(QStringLiteral(": "), 0, 0);
            for (const QString &name : names.split(QStringLiteral(", ")))
                found.append(name.section(QLatin1Char(':'), 0, 0).trimmed());
        }
        return found;
    }

    static QString qmlImportPath()
    {
        return QStringLiteral(TANDREL_QT_QML_DIR);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QFile::setPermissions(m_work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                 | QFile::ExeOther);
        const QString build = QStringLiteral(TANDREL_BUILD_DIR);
        QElapsedTimer clock;
        clock.start();
        const Run cpack = run(QStringLiteral(TANDREL_CPACK), {QStringLiteral("-G"), QStringLiteral("DEB"),
                                                              QStringLiteral("--config"), build + QStringLiteral("/CPackConfig.cmake"),
                                                              QStringLiteral("-B"), m_work.path()});
        QVERIFY2(cpack.exitCode == 0, (cpack.out + cpack.err).constData());
        qInfo("package built in %.1f s", double(clock.elapsed()) / 1000.0);
        const QStringList debs = QDir(m_work.path()).entryList({QStringLiteral("tandrel_*.deb")});
        QCOMPARE(debs.size(), 1);
        m_deb = m_work.filePath(debs.first());
        qInfo("%s: %lld KiB", qPrintable(debs.first()), QFileInfo(m_deb).size() / 1024);

        m_root = m_work.filePath(QStringLiteral("root"));
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root}).exitCode, 0);

        const Run depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")});
        QCOMPARE(depends.exitCode, 0);
        for (const QString &entry : QString::fromUtf8(depends.out).split(QLatin1Char(','), Qt::SkipEmptyParts))
            for (const QString &alternative : entry.split(QLatin1Char('|')))
                m_depends.insert(alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0));
        qInfo("Depends: %s", depends.out.trimmed().constData());
    }

    void filesInTheirStandardPlaces()
    {
        QStringList files;
        QDirIterator it(m_root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next().mid(m_root.size()));
        files.sort();

        QStringList expected{QStringLiteral("/usr/bin/tandrel"),
                             QStringLiteral("/usr/bin/tandrel-app"),
                             QStringLiteral("/usr/share/applications/app.tandrel.Tandrel.desktop"),
                             QStringLiteral("/usr/share/bash-completion/completions/tandrel"),
                             QStringLiteral("/usr/share/doc/tandrel/copyright"),
                             QStringLiteral("/usr/share/fish/vendor_completions.d/tandrel.fish"),
                             QStringLiteral("/usr/share/icons/hicolor/scalable/apps/tandrel.svg"),
                             QStringLiteral("/usr/share/metainfo/app.tandrel.Tandrel.metainfo.xml"),
                             QStringLiteral("/usr/share/zsh/vendor-completions/_tandrel")};
        for (const char *licence : {"BricolageGrotesque-OFL", "Figtree-OFL", "IBMPlexMono-OFL", "Phosphor-MIT"})
            expected.append(QStringLiteral("/usr/share/tandrel/licenses/%1.txt").arg(QLatin1String(licence)));
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
            expected.append(QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/tandrel.png").arg(size));
        expected.sort();
        QCOMPARE(files, expected);

        for (const QString &program : {QStringLiteral("/usr/bin/tandrel"), QStringLiteral("/usr/bin/tandrel-app")})
            QVERIFY2(QFileInfo(m_root + program).isExecutable(), qPrintable(program));
        // Each PNG is drawn at the size its folder names.
        for (const int size : {16, 48, 512}) {
            QImage icon(m_root + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/tandrel.png").arg(size));
            QCOMPARE(icon.size(), QSize(size, size));
        }

        const QByteArray copyright = [this] {
            QFile file(m_root + QStringLiteral("/usr/share/doc/tandrel/copyright"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        for (const char *font : {"figtree", "bricolage-grotesque", "ibm-plex-mono"})
            QVERIFY2(copyright.contains(QByteArray("Font ") + font), font);
        QVERIFY(copyright.contains("SIL Open Font License"));
        QVERIFY(copyright.contains("Phosphor Icons (MIT License)"));
    }

    void desktopFilesValidate()
    {
        const Run entry = run(QStringLiteral("desktop-file-validate"),
                              {m_root + QStringLiteral("/usr/share/applications/app.tandrel.Tandrel.desktop")});
        QVERIFY2(entry.exitCode == 0 && entry.out.trimmed().isEmpty(), (entry.out + entry.err).constData());
        const Run metainfo = run(QStringLiteral("appstreamcli"),
                                 {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                  m_root + QStringLiteral("/usr/share/metainfo/app.tandrel.Tandrel.metainfo.xml")});
        QVERIFY2(metainfo.exitCode == 0, (metainfo.out + metainfo.err).constData());
    }

    void dependsCoverSharedLibraries()
    {
        const Run dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), m_root + QStringLiteral("/usr/bin/tandrel-app")});
        QCOMPARE(dynamic.exitCode, 0);
        const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
        int libraries = 0;
        for (auto match = needed.globalMatch(QString::fromUtf8(dynamic.out)); match.hasNext();) {
            const QString library = match.next().captured(1);
            // A name can be owned by more than one package (libc6 and libc6-i386 both ship
            // libm.so.6); one of them in Depends is enough.
            const QStringList packages = owners(QStringLiteral("*/") + library);
            QVERIFY2(!packages.isEmpty(), qPrintable(library));
            bool covered = false;
            for (const QString &package : packages)
                covered = covered || m_depends.contains(package);
            QVERIFY2(covered, qPrintable(library + QStringLiteral(" comes from ") + packages.join(QStringLiteral(", "))));
            ++libraries;
        }
        QVERIFY(libraries > 0);
    }

    // Every module a QML file of the app imports must come with the package.
    void dependsCoverQmlImports()
    {
        const QRegularExpression importLine(QStringLiteral("^\\s*import\\s+([A-Za-z][A-Za-z0-9_.]*)"),
                                            QRegularExpression::MultilineOption);
        QSet<QString> modules;
        QDirIterator it(QStringLiteral(TANDREL_SOURCE_UI_DIR), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (auto match = importLine.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();)
                modules.insert(match.next().captured(1));
        }
        modules.remove(QStringLiteral("Tandrel")); // the app's own module, built in
        QVERIFY(modules.contains(QStringLiteral("QtQuick")));
        for (const QString &module : std::as_const(modules)) {
            const QString qmldir = qmlImportPath() + QLatin1Char('/') + QString(module).replace(QLatin1Char('.'), QLatin1Char('/'))
                                   + QStringLiteral("/qmldir");
            const QString package = owner(qmldir);
            QVERIFY2(!package.isEmpty(), qPrintable(module + QStringLiteral(": no Debian package has ") + qmldir));
            QVERIFY2(m_depends.contains(package), qPrintable(module + QStringLiteral(" needs ") + package));
        }
    }

    // Names Debian knows: each is installed here, where the app was built and tested.
    void dependsAreRealPackages()
    {
        for (const QString &package : std::as_const(m_depends))
            QVERIFY2(run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), package}).exitCode == 0, qPrintable(package));
    }

    // The installed tree works without the build folder: the script makes a profile, and the
    // app finds it.
    void installedAppRuns()
    {
        if (!ThrowawayAccount::available())
            QSKIP("needs root to make throwaway accounts");
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        const auto created = user.run(m_root + QStringLiteral("/usr/bin/tandrel"), {QStringLiteral("create"), QStringLiteral("work"),
                                                                                    QStringLiteral("--no-alias")});
        QVERIFY2(created.exitCode == 0, created.err.constData());
        const auto status = user.run(m_root + QStringLiteral("/usr/bin/tandrel-app"), {QStringLiteral("--status"), QStringLiteral("--json")});
        QVERIFY2(status.exitCode == 0, status.err.constData());
        QStringList names;
        for (const QJsonValue &profile : QJsonDocument::fromJson(status.out).object().value(QStringLiteral("profiles")).toArray())
            names.append(profile.toObject().value(QStringLiteral("name")).toString());
        QCOMPARE(names, (QStringList{QStringLiteral("Main"), QStringLiteral("work")}));
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
