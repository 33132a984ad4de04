#pragma once

#include "core/start_options.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// The store's fixed delays for the star prompt, in milliseconds. Only tests change them.
struct StarTiming {
    int afterLaunch = 4000; // pause between a counted launch and the next look at the schedule
    int thanks = 4000;      // how long the thanks stay on the card
};

// After some use, a card in the sidebar asks for a star on the project's repository: given
// through `gh` when the user is signed in there, otherwise by opening the repository page.
// The schedule lives in the preferences under "star."; everything else lasts for the run.
// Main thread only; the `gh` calls run in the background and report back here.
class StarPrompt : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    // The phase by its name ("hidden", "asking", "starring", "thanked"), for views.
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(QString account READ account NOTIFY accountChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(bool testing READ testing CONSTANT)
    Q_PROPERTY(QString repositorySlug READ repositorySlug CONSTANT)
    // What the card's main button says and explains; they follow phase and account.
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY buttonChanged)
    Q_PROPERTY(QString buttonTooltip READ buttonTooltip NOTIFY buttonChanged)

public:
    enum class Phase { hidden, asking, starring, thanked };
    Q_ENUM(Phase)

    // Where the star goes. An empty slug turns the prompt off: no card, no `gh`.
    struct Repository {
        QString slug;  // owner/name
        QUrl page;     // empty: https://github.com/<slug>
    };
    static Repository builtRepository();

    // recordFirstSeen: write "star.firstSeen" when absent (off for demo and one-shot runs,
    // which must leave the preferences alone).
    // options.starTest: ask at once, to try the card.
    explicit StarPrompt(const StartOptions &options, bool recordFirstSeen = true, QObject *parent = nullptr);
    StarPrompt(const StartOptions &options, const Repository &repository, bool recordFirstSeen = true,
               QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    QString phaseName() const;
    QString account() const { return m_account; }
    bool checking() const { return m_checking; }
    bool testing() const { return m_testing; }
    QString repositorySlug() const { return m_repository.slug; }
    QUrl repositoryPage() const;
    QString buttonLabel() const;
    QString buttonTooltip() const;

    bool shouldAsk() const;
    void start();
    void noteLaunch();
    Q_INVOKABLE void star();
    Q_INVOKABLE void notNow();
    void didStar();
    void openRepository();
    void markDone();

    static StarTiming timing();
    static void setTimingForTesting(const StarTiming &timing);

signals:
    void phaseChanged();
    void accountChanged();
    void checkingChanged();
    void buttonChanged();

private:
    void setPhase(Phase phase);
    void setAccount(const QString &account);
    void setChecking(bool checking);

    Phase m_phase = Phase::hidden;
    QString m_account; // empty: no account
    bool m_checking = false;
    bool m_testing = false;
    Repository m_repository;
};
