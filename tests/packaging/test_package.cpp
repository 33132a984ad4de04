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
#include <QXmlStreamReader>
#include <QtTest>
#include <algorithm>

// The Debian package as a user gets it: built by CPack from this build, opened with dpkg, its
// desktop files checked by the desktop's own validators, its Depends checked against what the
// app really loads, and the installed app started from a throwaway root.
class TestPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_deb;
    QString m_root; // the package unpacked with dpkg -x
    // Bare package names, without version limits or architecture. Every side of an alternative is
    // in here, so a | b adds both a and b.
    QSet<QString> m_depends;

    // The exit code stays -1 for a program that could not start, ran out of time or crashed, so a
    // comparison with 0 covers those cases too.
    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    // Blocks until the program ends, five minutes at most unless the caller says otherwise. Output
    // is collected while waiting, so a program that prints a lot does not stall on a full pipe.
    static Run run(const QString &program, const QStringList &arguments, int timeoutMs = 300000,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        Run result;
        // A program that cannot be started also ends up here. After the kill the second wait lets
        // the process go away before QProcess is destroyed; what it printed so far is not
        // returned.
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        // After a crash exitCode() has no useful meaning, so the exit status is asked first and a
        // crash becomes -1.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return result;
    }

    // The Debian package that owns a file, or empty.
    static QString owner(const QString &path)
    {
        const Run result = run(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), path});
        if (result.exitCode != 0)
            return {};
        // dpkg-query answers with package, optional architecture and path, as in libfoo:amd64:
        // /usr/lib/x. The text before the first colon is the name, here libfoo.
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
            // Owners of a shared path stand on one line, separated by commas. From libc6:amd64,
            // libc6-i386: /path the part before the colon and space is taken first, then split,
            // and each name loses its architecture: libc6 and libc6-i386. A package may appear
            // several times in the result.
            const QString names = line.section(QStringLiteral(": "), 0, 0);
            for (const QString &name : names.split(QStringLiteral(", ")))
                found.append(name.section(QLatin1Char(':'), 0, 0).trimmed());
        }
        return found;
    }

    static QString qmlImportPath()
    {
        // Set when the test is compiled. It is used without a slash at its end, so callers add one
        // before a module's folder.
        return QStringLiteral(TANDREL_QT_QML_DIR);
    }

    // A file of the checkout, named from its root ("/scripts/...").
    static QString source(const QString &path) { return qEnvironmentVariable("TANDREL_SOURCE_DIR") + path; }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives empty bytes, the same as an empty file, so a caller
        // has to check something about the contents to notice.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What appstreamcli says beyond the one note kept on purpose: the id keeps its capital
    // (app.tandrel.Tandrel names the desktop entry, the login entry and the windows' class).
    static QStringList appstreamFindings(const QString &metainfo, int *exitCode)
    {
        // --no-net keeps the result from depending on whether the web addresses answer, and
        // --no-color keeps escape codes away from the line starts matched below.
        const Run result = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                                                QStringLiteral("--no-net"), QStringLiteral("--no-color"), metainfo});
        *exitCode = result.exitCode;
        QStringList findings;
        // Findings begin with a letter for their severity: error, warning, info or pedantic. Other
        // lines, such as the summary, are passed over. A validator that never ran gives an empty
        // list as well, which is why the exit code is handed back beside it.
        for (const QString &line : QString::fromUtf8(result.out + result.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (QRegularExpression(QStringLiteral("^[EWIP]: ")).match(line).hasMatch()
                && !line.contains(QLatin1String("cid-contains-uppercase-letter")))
                findings.append(line);
        return findings;
    }

    // The Debian package of each file the app loaded, in one dpkg-query for all of them (one per
    // file reads dpkg's whole file lists each time: minutes on a busy machine); a note per file
    // that has none, or whose package is not in Depends.
    QStringList checkOwnersInDepends(const QStringList &paths, const QString &what)
    {
        QHash<QString, QString> packageOf;
        if (!paths.isEmpty()) {
            // Exit status 1 only says some path has no package; the owned ones are still listed.
            const Run result = run(QStringLiteral("dpkg-query"), QStringList{QStringLiteral("-S")} + paths);
            for (const QString &line : QString::fromUtf8(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                // Searching for a colon, a space and a slash skips the colon before the
                // architecture. In qt6-qpa-plugins:amd64: /usr/lib/x it is found at 21, so the
                // path starts at 23 and the name is cut from the 21 characters before. Diversion
                // lines have the same shape but name no owner in that form, so they are left out.
                const qsizetype colon = line.indexOf(QStringLiteral(": /"));
                if (colon > 0 && !line.startsWith(QLatin1String("diversion ")))
                    packageOf.insert(line.mid(colon + 2), line.left(colon).section(QLatin1Char(':'), 0, 0).trimmed());
            }
        }
        QStringList notes;
        for (const QString &path : paths) {
            // The lookup is by exact text, so a path must be spelled as dpkg prints it. One that
            // got no answer gives an empty name and a note, never a silent pass.
            const QString package = packageOf.value(path);
            if (package.isEmpty())
                notes.append(what + QStringLiteral(": no Debian package has ") + path);
            else if (!m_depends.contains(package))
                notes.append(what + QStringLiteral(" (") + path + QStringLiteral(") needs ") + package);
        }
        return notes;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QFile::setPermissions(m_work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                 | QFile::ExeOther);
        const QString build = qEnvironmentVariable("TANDREL_BUILD_DIR");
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
        // A package named twice (once by hand, once by shlibdeps) is a fault of the build, and lintian's too.
        for (const QString &entry : QString::fromUtf8(depends.out).split(QLatin1Char(','), Qt::SkipEmptyParts))
            for (const QString &alternative : entry.split(QLatin1Char('|'))) {
                const QString package = alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
                QVERIFY2(!m_depends.contains(package), qPrintable(package + QStringLiteral(" is named twice in Depends")));
                m_depends.insert(package);
            }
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
                             QStringLiteral("/usr/share/file-manager/actions/app.tandrel.Tandrel.AgyHere.desktop"),
                             QStringLiteral("/usr/share/file-manager/actions/app.tandrel.Tandrel.IdeHere.desktop"),
                             QStringLiteral("/usr/share/kio/servicemenus/app.tandrel.Tandrel.AgyHere.desktop"),
                             QStringLiteral("/usr/share/kio/servicemenus/app.tandrel.Tandrel.IdeHere.desktop"),
                             QStringLiteral("/usr/share/nemo/actions/app.tandrel.Tandrel.AgyHere.nemo_action"),
                             QStringLiteral("/usr/share/nemo/actions/app.tandrel.Tandrel.IdeHere.nemo_action"),
                             QStringLiteral("/usr/share/bash-completion/completions/tandrel"),
                             QStringLiteral("/usr/share/doc/tandrel/changelog.gz"),
                             QStringLiteral("/usr/share/doc/tandrel/copyright"),
                             QStringLiteral("/usr/share/man/man1/tandrel-app.1.gz"),
                             QStringLiteral("/usr/share/man/man1/tandrel.1.gz"),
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
        for (const char *name : {"app.tandrel.Tandrel.desktop"}) {
            const Run entry = run(QStringLiteral("desktop-file-validate"),
                                  {m_root + QStringLiteral("/usr/share/applications/") + QLatin1String(name)});
            QVERIFY2(entry.exitCode == 0 && entry.out.trimmed().isEmpty(), (entry.out + entry.err).constData());
        }
        int exitCode = -1;
        const QStringList findings =
            appstreamFindings(m_root + QStringLiteral("/usr/share/metainfo/app.tandrel.Tandrel.metainfo.xml"), &exitCode);
        QVERIFY2(exitCode == 0 && findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
    }

    // What software centres show, with the web addresses of the build settings given or left
    // empty: each address present exactly when set, and the metadata clean either way.
    void appstreamFromBuildSettings_data()
    {
        QTest::addColumn<QString>("homepage");
        QTest::addColumn<QString>("bugtracker");
        QTest::addColumn<QString>("screenshots");
        QTest::newRow("none set") << "" << "" << "";
        // The ampersand in the tracker address has to be escaped in the XML and come back
        // unchanged when parsed. This row's screenshot base ends in a slash and the next row's
        // does not; both must lead to addresses under the same folder.
        QTest::newRow("all set") << "https://example.org/tandrel" << "https://example.org/tandrel/issues?q=a&b"
                                 << "https://example.org/shots/";
        QTest::newRow("screenshots only") << "" << "" << "https://example.org/shots";
    }
    void appstreamFromBuildSettings()
    {
        QFETCH(QString, homepage);
        QFETCH(QString, bugtracker);
        QFETCH(QString, screenshots);
        // Each row writes a file of its own, named after the row with spaces turned into hyphens:
        // the row none set gives metainfo-none-set.xml.
        const QString output = m_work.filePath(QStringLiteral("metainfo-%1.xml").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        // Runs the CMake script alone, without configuring a project. The -D settings must stand
        // before -P, since CMake only hands the script those defined ahead of it.
        const Run made = run(QStringLiteral(TANDREL_CMAKE),
                             {QStringLiteral("-DMETAINFO_TEMPLATE=") + source(QStringLiteral("/resources/app.tandrel.Tandrel.metainfo.xml.in")),
                              QStringLiteral("-DMETAINFO_OUTPUT=") + output, QStringLiteral("-DMETAINFO_ID=app.tandrel.Tandrel"),
                              QStringLiteral("-DMETAINFO_VERSION=" TANDREL_VERSION), QStringLiteral("-DMETAINFO_DATE=2026-12-16"),
                              QStringLiteral("-DMETAINFO_LICENSE=LicenseRef-proprietary"),
                              QStringLiteral("-DMETAINFO_DEVELOPER=The Tandrel developers"),
                              QStringLiteral("-DMETAINFO_HOMEPAGE=") + homepage, QStringLiteral("-DMETAINFO_BUGTRACKER=") + bugtracker,
                              QStringLiteral("-DMETAINFO_SCREENSHOT_BASE=") + screenshots,
                              QStringLiteral("-P"), source(QStringLiteral("/cmake/Metainfo.cmake"))});
        QVERIFY2(made.exitCode == 0, (made.out + made.err).constData());
        int exitCode = -1;
        const QStringList findings = appstreamFindings(output, &exitCode);
        QVERIFY2(exitCode == 0 && findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));

        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QMap<QString, QString> urls;
        QStringList images;
        QStringList releases;
        QString license;
        QString developer;
        // The loop also ends on malformed XML, because atEnd() is true after an error. What was
        // read until then would look like a complete result, so hasError() is checked before the
        // values are compared.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("url")) {
                // The attribute is copied before the text is read: readElementText moves the
                // reader to the closing tag, where the attributes are gone.
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                urls.insert(type, xml.readElementText());
            }
            else if (xml.name() == QLatin1String("image"))
                images.append(xml.readElementText());
            else if (xml.name() == QLatin1String("release"))
                releases.append(xml.attributes().value(QLatin1String("version")).toString() + QLatin1Char(' ')
                                + xml.attributes().value(QLatin1String("date")).toString());
            else if (xml.name() == QLatin1String("project_license"))
                license = xml.readElementText();
            else if (xml.name() == QLatin1String("developer_name"))
                developer = xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Whole maps are compared, so an address left empty must have no element at all, and an
        // address of some other type would fail as well.
        QMap<QString, QString> expectedUrls;
        if (!homepage.isEmpty())
            expectedUrls.insert(QStringLiteral("homepage"), homepage);
        if (!bugtracker.isEmpty())
            expectedUrls.insert(QStringLiteral("bugtracker"), bugtracker);
        QCOMPARE(urls, expectedUrls);
        // One release only, with the version and date that were passed in.
        QCOMPARE(releases, QStringList{QStringLiteral(TANDREL_VERSION " 2026-12-16")});
        QCOMPARE(license, QStringLiteral("LicenseRef-proprietary"));
        QCOMPARE(developer, QStringLiteral("The Tandrel developers"));
        if (screenshots.isEmpty()) {
            QVERIFY(images.isEmpty());
        } else {
            // Each names a picture scripts/screenshots.sh makes, under the one base address.
            const QByteArray script = readFile(source(QStringLiteral("/scripts/screenshots.sh")));
            QVERIFY(!images.isEmpty());
            for (const QString &image : std::as_const(images)) {
                QVERIFY2(image.startsWith(QStringLiteral("https://example.org/shots/")) && !image.contains(QLatin1String("//shots//")),
                         qPrintable(image));
                // The last part of the address loses four characters, so main.png becomes main.
                // That name must begin a line of the script and be followed by a space, which
                // keeps a longer name with the same beginning from matching.
                const QString name = image.section(QLatin1Char('/'), -1).chopped(4);
                QVERIFY2(script.contains('\n' + name.toUtf8() + ' '), qPrintable(name));
            }
        }
    }

    // The packaged metadata names this version on the day its changelog entry gives.
    void releaseMatchesChangelog()
    {
        const Run changelog = run(QStringLiteral("dpkg-parsechangelog"),
                                  {QStringLiteral("-l"), source(QStringLiteral("/resources/debian/changelog")),
                                   QStringLiteral("-S"), QStringLiteral("Timestamp")});
        QCOMPARE(changelog.exitCode, 0);
        // The time stamp is in seconds and is turned into a date in UTC, so the machine's time
        // zone does not matter. The first ten characters of the ISO form are the date: 0 would
        // give 1970-01-01.
        const QString day = QDateTime::fromSecsSinceEpoch(changelog.out.trimmed().toLongLong(), Qt::UTC).toString(Qt::ISODate).left(10);
        const QByteArray metainfo = readFile(m_root + QStringLiteral("/usr/share/metainfo/app.tandrel.Tandrel.metainfo.xml"));
        // The text is searched for literally, so attribute order, spacing and the closing slash
        // all have to be as written here.
        QVERIFY2(metainfo.contains(QStringLiteral("<release version=\"%1\" date=\"%2\"/>").arg(QStringLiteral(TANDREL_VERSION), day).toUtf8()),
                 metainfo.constData());
        const Run version = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Version")});
        // The two must be equal in full, so a Debian revision such as -1 after the version would
        // fail.
        QCOMPARE(version.out.trimmed(), QByteArray(TANDREL_VERSION));
    }

    // Synopsis, then a body of lines indented by exactly one space that does not start by
    // saying the synopsis again.
    void descriptionIsWellFormed()
    {
        const Run field = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Description")});
        QCOMPARE(field.exitCode, 0);
        const QStringList lines = QString::fromUtf8(field.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A synopsis and at least two lines of body.
        QVERIFY(lines.size() >= 3);
        const QString synopsis = lines.first().trimmed();
        QVERIFY(!synopsis.isEmpty() && synopsis.size() <= 80);
        QVERIFY2(lines.at(1).trimmed() != synopsis, qPrintable(lines.at(1)));
        // A second space would make Debian tools show the line as it stands instead of wrapping
        // it, so it is refused. The line of a space and a dot that separates paragraphs passes.
        // The limit of 80 counts the leading space.
        for (const QString &line : lines.mid(1))
            QVERIFY2(QRegularExpression(QStringLiteral("^ [^ ]")).match(line).hasMatch() && line.size() <= 80, qPrintable(line));
    }

    // lintian, Debian's own package checker: no error and no warning. Tags that cannot be
    // fixed here are overridden, with a reason, in the package itself.
    void lintianIsClean()
    {
        QElapsedTimer clock;
        clock.start();
        // --fail-on turns errors and warnings into a failing exit status. A display limit of 0
        // means no limit, and --show-overrides prints the overridden tags, which the loop below
        // searches for.
        const Run lintian = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error,warning"),
                                                            QStringLiteral("--tag-display-limit"), QStringLiteral("0"), QStringLiteral("--show-overrides"), m_deb});
        qInfo("lintian took %.1f s", double(clock.elapsed()) / 1000.0);
        QVERIFY2(lintian.exitCode == 0, (lintian.out + lintian.err).constData());
        // Every override is still needed, and says why.
        const QByteArray overrides = readFile(m_root + QStringLiteral("/usr/share/lintian/overrides/tandrel"));
        QByteArray reason;
        // Holds the latest comment line and is cleared after each override, so two overrides
        // cannot share one reason. Only the last line of a longer comment counts. Without an
        // overrides file there is nothing to loop over and nothing fails.
        for (const QByteArray &line : overrides.split('\n')) {
            if (line.startsWith('#')) {
                reason = line;
            } else if (!line.trimmed().isEmpty()) {
                QVERIFY2(reason.size() > 10, line.constData());
                // The tag is the first word of the line, and lintian prints an overridden one with
                // O: in front. If it no longer finds the problem, that line is absent and the
                // stale override fails here.
                const QByteArray tag = line.trimmed().split(' ').first();
                QVERIFY2(lintian.out.contains("O: tandrel: " + tag), line.constData());
                reason.clear();
            }
        }
    }

    // A manual page per program, made from its own help: it renders without a warning, names
    // what the help names, has the sections asked for, and gives each command and option a line
    // of its own rather than running them into one paragraph.
    void manualPages_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("mentions");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("linesOfTheirOwn");
        QTest::newRow("tandrel") << "tandrel" << QStringList{"tandrel create", "tandrel prepare", "tandrel-app(1)", "✘"}
                                 << QStringList{"SYNOPSIS", "DESCRIPTION", "FILES", "EXAMPLES", "SEE ALSO"}
                                 << QStringList{"tandrel create <name> [--no-alias] [--no-share]", "tandrel prepare <name>",
                                                "tandrel agy <name> [agy arguments]", "tandrel run <name> <program> [arguments]",
                                                "tandrel list", "tandrel help", "tandrel version", "--no-share", "--no-alias",
                                                "~/.tandrel/<name>", "tandrel create work", "tandrel agy work"};
        QTest::newRow("tandrel-app") << "tandrel-app" << QStringList{"tandrel-app [options]", "--status", "-demo-bar-horizontal",
                                                                      "--in <folder>", "tandrel(1)"}
                                     << QStringList{"SEE ALSO"} << QStringList();
    }
    void manualPages()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, mentions);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, linesOfTheirOwn);
        const QString page = m_root + QStringLiteral("/usr/share/man/man1/") + program + QStringLiteral(".1.gz");
        // gzip -9n: no name or time stamp inside, so the package builds the same twice.
        const QByteArray compressed = readFile(page);
        QVERIFY(compressed.size() > 10);
        QCOMPARE(compressed.at(3) & 0x08, 0); // FNAME flag
        QCOMPARE(compressed.mid(4, 4), QByteArray(4, '\0'));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("100"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        const Run man = run(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"), page}, 60000, environment);
        QVERIFY2(man.exitCode == 0 && man.err.isEmpty(), man.err.constData());
        const QString text = QString::fromUtf8(man.out);
        QVERIFY2(text.contains(QStringLiteral("NAME\n       ") + program + QStringLiteral(" - ")), qPrintable(text));
        for (const QString &mention : std::as_const(mentions))
            QVERIFY2(text.contains(mention), qPrintable(mention + QStringLiteral(" missing in:\n") + text));
        QVERIFY(!text.contains(QLatin1String("<executable_name>")));
        // Characters beyond ASCII in the help (the doctor's mark) come through as themselves.
        QVERIFY2(!text.contains(QLatin1String("??")), qPrintable(text));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString &section : std::as_const(sections))
            QVERIFY2(lines.contains(section), qPrintable(section + QStringLiteral(" missing in:\n") + text));
        for (const QString &entry : std::as_const(linesOfTheirOwn)) {
            const bool alone = std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.trimmed() == entry; });
            QVERIFY2(alone, qPrintable(entry + QStringLiteral(" has no line of its own in:\n") + text));
        }
    }

    void dependsCoverSharedLibraries()
    {
        const Run dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), m_root + QStringLiteral("/usr/bin/tandrel-app")});
        QCOMPARE(dynamic.exitCode, 0);
        // A matching line looks like (NEEDED) Shared library: [libQt6Core.so.6], and the name
        // between the brackets is captured. These are the libraries the program itself is linked
        // to, not those that they need in turn.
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
        // If readelf's output stopped matching the pattern, the loop would check nothing and pass;
        // this makes that a failure.
        QVERIFY(libraries > 0);
    }

    // Every module a QML file of the app imports must come with the package.
    void dependsCoverQmlImports()
    {
        // The name must start with a letter, so imports of a quoted folder or script are not
        // taken. It ends before a version or an alias: import QtQuick.Controls as C gives
        // QtQuick.Controls.
        const QRegularExpression importLine(QStringLiteral("^\\s*import\\s+([A-Za-z][A-Za-z0-9_.]*)"),
                                            QRegularExpression::MultilineOption);
        QSet<QString> modules;
        QDirIterator it(source(QStringLiteral("/ui")), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (auto match = importLine.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();)
                modules.insert(match.next().captured(1));
        }
        modules.remove(QStringLiteral("Tandrel")); // the app's own module, built in
        // Shows that the scan found files and read their imports; an empty set would pass the loop
        // below.
        QVERIFY(modules.contains(QStringLiteral("QtQuick")));
        for (const QString &module : std::as_const(modules)) {
            // A module's dots become folders, so QtQuick.Controls is looked up as
            // QtQuick/Controls/qmldir. The name is copied first because replace changes the string
            // it is called on.
            const QString qmldir = qmlImportPath() + QLatin1Char('/') + QString(module).replace(QLatin1Char('.'), QLatin1Char('/'))
                                   + QStringLiteral("/qmldir");
            const QString package = owner(qmldir);
            QVERIFY2(!package.isEmpty(), qPrintable(module + QStringLiteral(": no Debian package has ") + qmldir));
            QVERIFY2(m_depends.contains(package), qPrintable(module + QStringLiteral(" needs ") + package));
        }
    }

    // Modules and plugins are also loaded when a window or dialog first opens (the folder
    // chooser's QML, the controls style, the platform plugin), where no scan of our files
    // sees them. The installed app goes through every window and dialog of the look checks
    // (scripts/screenshots.sh) on Xvfb, saying what it loads; each of those files must come
    // with a package the Depends name.
    void dependsCoverWhatTheAppLoads()
    {
        const QString shots = m_work.filePath(QStringLiteral("shots"));
        const QString loads = m_work.filePath(QStringLiteral("loads"));
        // The loader does not make the folder for its output, so it has to exist before the app
        // starts.
        QVERIFY(QDir().mkpath(loads));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TANDREL_APP"), m_root + QStringLiteral("/usr/bin/tandrel-app"));
        environment.insert(QStringLiteral("TANDREL_SCREENSHOT_LOGS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QML_IMPORT_TRACE"), QStringLiteral("1"));
        // With these two settings the dynamic loader reports the files it handles, in one file per
        // process named ld and the process number. Programs the script starts inherit them and
        // write files of their own.
        environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), loads + QStringLiteral("/ld"));
        // A platform chosen for the test run, such as offscreen, would be inherited and keep the
        // X11 plugin from loading, which is checked for below.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QElapsedTimer clock;
        clock.start();
        // Ten minutes, twice the usual limit, since the script opens every window in turn.
        const Run tour = run(source(QStringLiteral("/scripts/screenshots.sh")), {shots}, 600000, environment);
        qInfo("every window and dialog in %.1f s", double(clock.elapsed()) / 1000.0);
        QVERIFY2(tour.exitCode == 0, (tour.out + tour.err).constData());

        // QML modules: each qmldir the import trace names.
        QSet<QString> qmldirs;
        // The path has to begin with a slash right after the quote. Modules built into the program
        // have resource paths that begin with a colon or qrc, so they are not taken: no package
        // needs to ship them.
        const QRegularExpression qmldir(QStringLiteral("\"(/[^\"]+)/qmldir\""));
        const QStringList logs = QDir(shots).entryList({QStringLiteral("*.log")});
        // Too few logs would mean a tour cut short or one that wrote no traces.
        QVERIFY(logs.size() >= 10);
        for (const QString &log : logs)
            for (auto match = qmldir.globalMatch(QString::fromUtf8(readFile(shots + QLatin1Char('/') + log))); match.hasNext();)
                qmldirs.insert(match.next().captured(1) + QStringLiteral("/qmldir"));
        // Plugins: each library the loader started from Qt's plugin and QML folders.
        QSet<QString> plugins;
        // The loader prints this when it runs a library's start-up code, so a file that was only
        // searched for does not count.
        const QRegularExpression started(QStringLiteral("calling init: (\\S+)"));
        const QString pluginDir = QStringLiteral(TANDREL_QT_PLUGIN_DIR "/");
        for (const QString &file : QDir(loads).entryList(QDir::Files))
            for (auto match = started.globalMatch(QString::fromUtf8(readFile(loads + QLatin1Char('/') + file))); match.hasNext();) {
                // Links and relative parts are resolved so that one library counts once and its
                // path can be compared with the folders. A file that is gone by now gives an empty
                // path and is dropped. Libraries outside the two folders are left out too; those
                // the app links to directly are covered by dependsCoverSharedLibraries.
                const QString library = QFileInfo(match.next().captured(1)).canonicalFilePath();
                if (library.startsWith(pluginDir) || library.startsWith(qmlImportPath() + QLatin1Char('/')))
                    plugins.insert(library);
            }
        // The tour reached the folder chooser and a window on X11.
        QVERIFY2(qmldirs.contains(qmlImportPath() + QStringLiteral("/Qt/labs/folderlistmodel/qmldir")),
                 qPrintable(QStringList(qmldirs.values()).join(QLatin1Char('\n'))));
        QVERIFY2(plugins.contains(pluginDir + QStringLiteral("platforms/libqxcb.so")),
                 qPrintable(QStringList(plugins.values()).join(QLatin1Char('\n'))));

        QStringList missing = checkOwnersInDepends(qmldirs.values(), QStringLiteral("QML module"))
                              + checkOwnersInDepends(plugins.values(), QStringLiteral("plugin"));
        // Sets have no fixed order, so sorting keeps the message the same from run to run.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        qInfo("%lld QML modules and %lld plugins loaded, all from packages in Depends", qlonglong(qmldirs.size()),
              qlonglong(plugins.size()));
    }

    // Names Debian knows: each is installed here, where the app was built and tested.
    void dependsAreRealPackages()
    {
        // Alternatives are checked one by one, so for a | b both have to be installed on this
        // machine, although either would satisfy the package.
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
    // A new account with the package and a file manager installed, no mimeapps list anywhere:
    // folders still open in the file manager, by GIO's choice and by xdg-mime's, while the
    // file managers' own folder actions offer "agy here".
    void foldersStillOpenInTheFileManager()
    {
        if (!ThrowawayAccount::available())
            QSKIP("needs root to make throwaway accounts");
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        // The package's data folder as the system's, with a file manager beside it and the
        // cache the package's trigger builds on install.
        const QString share = user.home() + QStringLiteral("/system-share");
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-a"), m_root + QStringLiteral("/usr/share"), share}).exitCode, 0);
        QVERIFY(QDir().mkpath(share + QStringLiteral("/applications")));
        QFile manager(share + QStringLiteral("/applications/pcmanfm.desktop"));
        QVERIFY(manager.open(QIODevice::WriteOnly));
        manager.write("[Desktop Entry]\nType=Application\nName=File Manager\nExec=/bin/true %U\nMimeType=inode/directory;\n");
        manager.close();
        QCOMPARE(run(QStringLiteral("update-desktop-database"), {share + QStringLiteral("/applications")}).exitCode, 0);
        QCOMPARE(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rX"), share}).exitCode, 0);

        const QString path = QStringLiteral("PATH=") + m_root + QStringLiteral("/usr/bin:/usr/bin:/bin");
        for (const char *desktop : {"", "GNOME", "XFCE"}) {
            const QStringList environment{path, QStringLiteral("XDG_DATA_DIRS=") + share,
                                          QStringLiteral("XDG_CURRENT_DESKTOP=") + QLatin1String(desktop)};
            const auto gio = user.run(QStringLiteral("/usr/bin/env"), environment + QStringList{QStringLiteral("gio"), QStringLiteral("mime"), QStringLiteral("inode/directory")});
            QVERIFY2(!gio.out.contains("Tandrel"), gio.out.constData());
            const auto xdg = user.run(QStringLiteral("/usr/bin/env"), environment + QStringList{QStringLiteral("xdg-mime"), QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
            QVERIFY2(xdg.exitCode == 0 && xdg.out.trimmed() == "pcmanfm.desktop", (desktop + (": " + xdg.out + xdg.err)).constData());
        }
        QFile action(share + QStringLiteral("/file-manager/actions/app.tandrel.Tandrel.AgyHere.desktop"));
        QVERIFY(action.open(QIODevice::ReadOnly));
        const QByteArray text = action.readAll();
        QVERIFY(text.contains("\nName=agy here\n") && text.contains("\nMimeTypes=inode/directory;\n"));
    }
};

// The test itself opens no window, so it needs no display; the app's windows belong to processes
// it starts.
QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
