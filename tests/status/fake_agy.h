#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// Real processes of the fake agy (tests/fixtures/agy), ended and reaped when the set goes away.
class FakeAgyProcesses {
public:
    static QString fixturePath()
    {
        return qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/agy/agy");
    }

    // The test's own environment without HOME, plus the given variables.
    static QProcessEnvironment environmentWith(const QStringList &variables)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("HOME"));
        for (const QString &variable : variables) {
            const qsizetype equals = variable.indexOf(QLatin1Char('='));
            environment.insert(variable.left(equals), variable.mid(equals + 1));
        }
        return environment;
    }

    // Starts program and waits (bounded) for its "ready" line; its pid, or 0 when it did not get there.
    qint64 start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                 const std::function<void()> &childModifier = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setArguments(arguments);
        process->setProcessEnvironment(environment);
        process->setStandardErrorFile(QProcess::nullDevice());
        if (childModifier)
            process->setChildProcessModifier(childModifier);
        process->start();
        QByteArray output;
        while (!output.contains("ready\n") && process->waitForReadyRead(10000))
            output += process->readAllStandardOutput();
        if (!output.contains("ready\n"))
            return 0;
        const qint64 pid = process->processId();
        processes.push_back(std::move(process));
        return pid;
    }

    void stopAll()
    {
        for (const auto &process : processes) {
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished(10000);
        }
        processes.clear();
    }

    ~FakeAgyProcesses() { stopAll(); }

private:
    std::vector<std::unique_ptr<QProcess>> processes;
};
