#include "temporary_home.h"

#include "core/prompt_table.h"
#include "homes/folder_function.h"
#include "homes/prompt_hook.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// What runs inside the user's shells for the pins: the prompt hook and the folder function, in
// real bash, zsh and fish.
class TestShellSideOfPins : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    static QString shellProgram(const QString &shell) { return QStandardPaths::findExecutable(shell); }

    // The script run by the shell without its start-up files, in a folder of the home; its output.
    QByteArray runIn(const QString &shell, const QByteArray &script, const QString &folder, int *status = nullptr) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/agy:/usr/bin:/bin"));
        // As a shell has it after cd: the folder as reached, links and all.
        environment.insert(QStringLiteral("PWD"), home->at(folder));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home->at(folder));
        process.setStandardInputFile(QProcess::nullDevice());
        const QStringList options = shell == QLatin1String("fish") ? QStringList{QStringLiteral("--no-config"), QStringLiteral("-c")}
                                    : shell == QLatin1String("zsh") ? QStringList{QStringLiteral("-f"), QStringLiteral("-c")}
                                                                    : QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c")};
        process.start(shellProgram(shell), options + QStringList{QString::fromUtf8(script)});
        if (!process.waitForFinished(30000))
            return "shell did not end";
        if (status)
            *status = process.exitCode();
        return process.readAllStandardOutput() + process.readAllStandardError();
    }

    // One prompt's TANDREL_PROMPT in each folder, after the hook is set up once.
    QByteArray promptsIn(const QString &shell, const QStringList &folders) const
    {
        QByteArray script = *PromptHook::text(shell, PromptTable::path()) + '\n';
        for (const QString &folder : folders) {
            const QByteArray cd = "cd '" + home->at(folder).toUtf8() + "'";
            if (shell == QLatin1String("fish"))
                script += cd + "; emit fish_prompt; echo \"[$TANDREL_PROMPT]\"\n";
            else if (shell == QLatin1String("zsh"))
                script += cd + "; for f in $precmd_functions; do $f; done; echo \"[$TANDREL_PROMPT]\"\n";
            else
                script += cd + "; for c in \"${PROMPT_COMMAND[@]}\"; do eval \"$c\"; done; echo \"[$TANDREL_PROMPT] $PWD\"\n";
        }
        return runIn(shell, script, QStringLiteral("."));
    }

    void writeTable(const QByteArray &stamp, const QByteArrayList &rows) const
    {
        QByteArray table = '#' + stamp + '\n';
        for (const QByteArray &row : rows) {
            const qsizetype tab = row.indexOf('\t');
            table += row.left(tab + 1) + home->at(QString::fromUtf8(row.mid(tab + 1))).toUtf8() + '\n';
        }
        home->write(QStringLiteral(".local/share/Tandrel/prompt-table"), table);
    }

private slots:
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
        for (const char *folder : {"src/site/docs", "src/site2", "elsewhere", "gone"})
            home->makeFolder(QString::fromLatin1(folder));
        QVERIFY(QFile::link(home->at(QStringLiteral("src/site")), home->at(QStringLiteral("to-site"))));
    }
    void cleanup() { home.reset(); }

    void shells_data()
    {
        QTest::addColumn<QString>("shell");
        for (const char *shell : {"bash", "zsh", "fish"})
            QTest::newRow(shell) << QString::fromLatin1(shell);
    }

    // The nearest listed folder, whichever order the table has; links resolved from PWD as the
    // shell has it; the table read again once another shell has changed it.
    void thePromptHookAnswersAsThePinsDo_data() { shells_data(); }
    void thePromptHookAnswersAsThePinsDo()
    {
        QFETCH(QString, shell);
        if (shellProgram(shell).isEmpty())
            QSKIP("this shell is not installed");
        writeTable("one", {"client\tsrc/site", "work\tsrc", "\tsrc/site/docs"});
        const QByteArrayList answers = promptsIn(shell, {"src", "src/site", "to-site", "src/site2", "src/site/docs", "elsewhere"}).split('\n');
        const QByteArrayList names = {"[work]", "[client]", "[client]", "[work]", "[]", "[]"};
        for (int i = 0; i < names.size(); ++i)
            QVERIFY2(answers.value(i).startsWith(names.at(i)), answers.join('\n').constData());
        if (shell == QLatin1String("bash")) // PWD stays as the user reached it
            QVERIFY2(answers.value(2).endsWith("/to-site"), answers.value(2).constData());

        // A change made meanwhile shows at the next prompt.
        home->write(QStringLiteral("next-table"), "#two\nother\t" + home->at(QStringLiteral("src")).toUtf8() + '\n');
        const QByteArray changed = "cat '" + home->at(QStringLiteral("next-table")).toUtf8() + "' > '" + PromptTable::path().toUtf8() + "'\n";
        QByteArray script = *PromptHook::text(shell, PromptTable::path()) + '\n';
        const QByteArray prompt = shell == QLatin1String("fish") ? "emit fish_prompt; echo \"[$TANDREL_PROMPT]\"\n"
                                  : shell == QLatin1String("zsh") ? "for f in $precmd_functions; do $f; done; echo \"[$TANDREL_PROMPT]\"\n"
                                                                  : "for c in \"${PROMPT_COMMAND[@]}\"; do eval \"$c\"; done; echo \"[$TANDREL_PROMPT]\"\n";
        script += prompt + changed + prompt;
        QCOMPARE(runIn(shell, script, QStringLiteral("src/site2")), QByteArray("[work]\n[other]\n"));
    }

    // No table at all: no answer. A removed working folder: the answer of the folder it was, and
    // not a word of the shell's on the prompt.
    void thePromptHookStaysQuiet_data() { shells_data(); }
    void thePromptHookStaysQuiet()
    {
        QFETCH(QString, shell);
        if (shellProgram(shell).isEmpty())
            QSKIP("this shell is not installed");
        const QByteArray hook = *PromptHook::text(shell, PromptTable::path()) + '\n';
        const QByteArray prompt = shell == QLatin1String("fish") ? "emit fish_prompt; echo \"[$TANDREL_PROMPT]\"\n"
                                  : shell == QLatin1String("zsh") ? "for f in $precmd_functions; do $f; done; echo \"[$TANDREL_PROMPT]\"\n"
                                                                  : "for c in \"${PROMPT_COMMAND[@]}\"; do eval \"$c\"; done; echo \"[$TANDREL_PROMPT]\"\n";
        QCOMPARE(runIn(shell, hook + prompt, QStringLiteral("src")), QByteArray("[]\n"));
        writeTable("one", {"work\tgone"});
        QCOMPARE(runIn(shell, hook + "rmdir '" + home->at(QStringLiteral("gone")).toUtf8() + "'\n" + prompt, QStringLiteral("gone")),
                 QByteArray("[work]\n"));
    }

    // The whole fish file, and what each function does once the program is gone: nothing runs,
    // with one word (not the function again, which fish would repeat until its stack is full).
    void theFolderFunctionWithoutTheProgram_data() { shells_data(); }
    void theFolderFunctionWithoutTheProgram()
    {
        QFETCH(QString, shell);
        if (shellProgram(shell).isEmpty())
            QSKIP("this shell is not installed");
        const QString program = home->at(QStringLiteral("gone-program/tand'rel"));
        const QByteArray quoted = program.toUtf8().replace("'", "\\'");
        QCOMPARE(FolderFunction::fishFile(program, QStringLiteral("~/.config/fish/functions/agy.fish")),
                 "# Antigravity folder pins (managed by Tandrel)\n"
                 "function agy --description 'agy as the profile pinned to this folder (tandrel which)'\n"
                 "    if not test -x '" + quoted + "'\n"
                 "        printf '%s\\n' 'agy: Tandrel is not installed any more (" + quoted
                     + " is gone), so agy doesn\\'t start: a folder may be pinned to a profile, and there your own account would be "
                       "the wrong one. To use your own agy, remove Tandrel\\'s agy function from ~/.config/fish/functions/agy.fish' >&2\n"
                       "        return 1\n"
                       "    end\n"
                       "    '" + quoted + "' here agy $argv\n"
                       "end\n");
        const QByteArray definition = shell == QLatin1String("fish") ? FolderFunction::fishFile(program, QStringLiteral("~/x"))
                                                                     : FolderFunction::bashOrZshBlock(program, QStringLiteral("~/x"));
        const QString report = home->at(QStringLiteral("report"));
        int status = -1;
        const QByteArray said = runIn(shell, definition + "\nagy --report '" + report.toUtf8() + "' --exit\n", QStringLiteral("src"), &status);
        QCOMPARE(status, 1);
        QCOMPARE(said.count("agy: Tandrel is not installed any more"), 1);
        QVERIFY(!QFileInfo::exists(report));
    }
};

QTEST_GUILESS_MAIN(TestShellSideOfPins)
#include "test_shell_side_of_pins.moc"
