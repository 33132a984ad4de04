// The one reader of files from outside, against real FIFOs, devices, folders and large files.
#include "core/outside_file.h"

#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using OutsideFile::Status;

class OutsideFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder;

    QString place(const QString &kind)
    {
        if (kind.startsWith(QLatin1Char('/')))
            return kind;
        const QString path = folder.filePath(QString(kind).replace(QLatin1Char('/'), QLatin1Char('_')));
        const auto write = [&](const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        if (kind == QLatin1String("small"))
            write("hello\n");
        else if (kind == QLatin1String("empty"))
            write({});
        else if (kind == QLatin1String("at the cap"))
            write(QByteArray(cap, 'x'));
        else if (kind == QLatin1String("one past the cap"))
            write(QByteArray(cap + 1, 'x'));
        else if (kind == QLatin1String("fifo"))
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
        else if (kind == QLatin1String("link to /dev/zero"))
            QFile::link(QStringLiteral("/dev/zero"), path);
        else if (kind == QLatin1String("link to a file"))
            QFile::link(folder.filePath(QStringLiteral("small")), path);
        else if (kind == QLatin1String("folder"))
            QDir().mkpath(path);
        else if (kind == QLatin1String("below a file"))
            return folder.filePath(QStringLiteral("small/inside"));
        return path;
    }

public:
    static constexpr qint64 cap = 64 * 1024;

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        place(QStringLiteral("small"));
    }

    void readsOnlyWhatIsSafe_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Status>("status");
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("a small file") << "small" << Status::ok << qsizetype(6);
        QTest::newRow("an empty file") << "empty" << Status::ok << qsizetype(0);
        QTest::newRow("a file of the cap") << "at the cap" << Status::ok << qsizetype(cap);
        QTest::newRow("a file past the cap") << "one past the cap" << Status::tooBig << qsizetype(0);
        QTest::newRow("a link to a file") << "link to a file" << Status::ok << qsizetype(6);
        QTest::newRow("nothing there") << "missing" << Status::missing << qsizetype(0);
        QTest::newRow("a file where a folder should be") << "below a file" << Status::missing << qsizetype(0);
        QTest::newRow("a FIFO") << "fifo" << Status::notRegular << qsizetype(0);
        QTest::newRow("a link to /dev/zero") << "link to /dev/zero" << Status::notRegular << qsizetype(0);
        QTest::newRow("a folder") << "folder" << Status::notRegular << qsizetype(0);
        // Reports size 0, and yet holds text: read to its end, not to its size.
        QTest::newRow("a /proc file") << "/proc/self/status" << Status::ok << qsizetype(-1);
    }

    void readsOnlyWhatIsSafe()
    {
        QFETCH(QString, kind);
        QFETCH(Status, status);
        QFETCH(qsizetype, size);
        const QString path = place(kind);

        // Off the test's thread, so a read that blocks fails the test instead of hanging it.
        QFuture<OutsideFile::Read> read = QtConcurrent::run([path] { return OutsideFile::read(path, cap); });
        QTRY_VERIFY_WITH_TIMEOUT(read.isFinished(), 5000);
        const OutsideFile::Read result = read.result();
        QCOMPARE(result.status, status);
        QCOMPARE(result.ok(), status == Status::ok);
        if (size >= 0)
            QCOMPARE(result.bytes.size(), size);
        else
            QVERIFY(result.bytes.contains("Pid:"));
    }

    void cleanup()
    {
        // A reader still waiting in open() on the FIFO is let go: a writer comes and goes.
        const int fd = ::open(QFile::encodeName(folder.filePath(QStringLiteral("fifo"))).constData(), O_RDWR | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
};

QTEST_GUILESS_MAIN(OutsideFileTest)
#include "test_outside_file.moc"
