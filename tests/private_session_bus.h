#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

// A desktop session of our own: a private D-Bus session bus that starts nothing on demand, and
// the real gnome-keyring on it, unlocked, as the desktop's Secret Service. Everything lives in
// the given folder; ending the object ends both daemons.
class PrivateSessionBus
{
public:
    static QStringList missingPrograms()
    {
        QStringList missing;
        for (const char *program : {"/usr/bin/dbus-daemon", "/usr/bin/gnome-keyring-daemon", "/usr/bin/secret-tool",
                                    "/usr/bin/dbus-send"})
            if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
                missing.append(QString::fromLatin1(program));
        return missing;
    }

    // Empty on success, else what went wrong. `home` becomes HOME of the keyring daemon; without
    // `keyring` the bus has none.
    QString start(const QString &folder, const QString &home, bool keyring = true)
    {
        m_runtime = folder + QStringLiteral("/run");
        if (!QDir().mkpath(m_runtime)
            || !QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return QStringLiteral("no runtime folder");
        QFile configuration(folder + QStringLiteral("/bus.conf"));
        if (!configuration.open(QIODevice::WriteOnly))
            return QStringLiteral("no bus configuration");
        configuration.write("<busconfig>\n  <type>session</type>\n  <listen>unix:dir=" + m_runtime.toUtf8()
                            + "</listen>\n  <auth>EXTERNAL</auth>\n  <policy context='default'>\n"
                              "    <allow send_destination='*' eavesdrop='true'/>\n    <allow eavesdrop='true'/>\n"
                              "    <allow own='*'/>\n  </policy>\n</busconfig>\n");
        configuration.close();

        m_bus.setStandardErrorFile(QProcess::nullDevice());
        m_bus.start(QStringLiteral("/usr/bin/dbus-daemon"),
                    {"--config-file=" + configuration.fileName(), "--nofork", "--print-address=1"});
        QByteArray address;
        while (!address.contains('\n') && m_bus.waitForReadyRead(10000))
            address += m_bus.readAllStandardOutput();
        m_address = QString::fromUtf8(address.trimmed());
        if (m_address.isEmpty())
            return QStringLiteral("the private bus did not start");

        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_environment.insert(QStringLiteral("HOME"), home);
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE"})
            m_environment.remove(QString::fromLatin1(name));

        if (!keyring)
            return {};
        // The login keyring is created and unlocked with the password given on standard input.
        m_keyring.setProcessEnvironment(m_environment);
        m_keyring.setStandardOutputFile(QProcess::nullDevice());
        m_keyring.setStandardErrorFile(QProcess::nullDevice());
        m_keyring.start(QStringLiteral("/usr/bin/gnome-keyring-daemon"), {"--unlock", "--foreground", "--components=secrets"});
        if (!m_keyring.waitForStarted(10000))
            return QStringLiteral("gnome-keyring did not start");
        m_keyring.write("test password");
        m_keyring.closeWriteChannel();
        if (!QTest::qWaitFor([&] { return store({"service", "tandrel-ready", "username", "x"}, "x") == 0; }, 30000))
            return QStringLiteral("the keyring never answered");
        return {};
    }

    ~PrivateSessionBus()
    {
        for (QProcess *process : {&m_keyring, &m_bus}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished(10000);
        }
    }

    QString address() const { return m_address; }
    QString runtimeFolder() const { return m_runtime; }
    // The session's environment: its bus, its runtime folder, the keyring daemon's HOME.
    QProcessEnvironment environment() const { return m_environment; }

    // secret-tool on this session with the given arguments and standard input; its exit code,
    // -1 when it did not run. Its output goes to *output when asked for.
    int secretTool(const QStringList &arguments, const QByteArray &input = {}, QByteArray *output = nullptr) const
    {
        QProcess tool;
        tool.setProcessEnvironment(m_environment);
        tool.setStandardErrorFile(QProcess::nullDevice());
        tool.start(QStringLiteral("/usr/bin/secret-tool"), arguments);
        if (!tool.waitForStarted(10000))
            return -1;
        tool.write(input);
        tool.closeWriteChannel();
        if (!tool.waitForFinished(20000))
            return -1;
        if (output)
            *output = tool.readAllStandardOutput();
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    int store(const QStringList &attributes, const QByteArray &secret) const
    {
        return secretTool(QStringList{"store", "--label=Tandrel test"} + attributes, secret);
    }

private:
    QProcess m_bus;
    QProcess m_keyring;
    QString m_runtime;
    QString m_address;
    QProcessEnvironment m_environment;
};
