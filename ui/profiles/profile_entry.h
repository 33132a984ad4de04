#pragma once

#include "ui/profiles/profile_roles.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

// The selected profile with its live state, as one typed object for the views that show a
// single profile (the detail). Its values follow the list's row in place; when another
// profile is selected, the list makes a new object, so a view built for one profile never
// shows another. Owned by the list, not by any delegate.
class ProfileEntry : public QObject, public ProfileRoles
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ProfileListModel")
    Q_PROPERTY(QString profileId READ profileId CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString color READ color NOTIFY changed)
    Q_PROPERTY(QString home READ home NOTIFY changed)
    Q_PROPERTY(QString displayHome READ displayHome NOTIFY changed)
    Q_PROPERTY(QString origin READ origin NOTIFY changed)
    Q_PROPERTY(bool isMain READ isMain NOTIFY changed)
    Q_PROPERTY(bool barHidden READ barHidden NOTIFY changed)
    Q_PROPERTY(QString badgeLetter READ badgeLetter NOTIFY changed)
    Q_PROPERTY(QString signIn READ signIn NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString plan READ plan NOTIFY changed)
    Q_PROPERTY(int sessions READ sessions NOTIFY changed)
    Q_PROPERTY(bool desktopOpen READ desktopOpen NOTIFY changed)
    Q_PROPERTY(bool ideOpen READ ideOpen NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY changed)
    Q_PROPERTY(QString accountStatus READ accountStatus NOTIFY changed)
    Q_PROPERTY(QString runningSummary READ runningSummary NOTIFY changed)
    Q_PROPERTY(QString agyStatus READ agyStatus NOTIFY changed)
    Q_PROPERTY(QString appDataFolder READ appDataFolder NOTIFY changed)
    // The running sessions the agy card lists (folder, window), "+N more", the pill's tooltip.
    Q_PROPERTY(QVariantList sessionRows READ sessionRows NOTIFY changed)
    Q_PROPERTY(QString sessionsMore READ sessionsMore NOTIFY changed)
    Q_PROPERTY(QString sessionFolders READ sessionFolders NOTIFY changed)
    // The folders pinned to the profile ({folder, shown, gone}), and the same-account note.
    Q_PROPERTY(QVariantList pinnedFolders READ pinnedFolders NOTIFY changed)
    Q_PROPERTY(QVariantList startFolders READ startFolders NOTIFY changed)
    Q_PROPERTY(QString sameAccountNote READ sameAccountNote NOTIFY changed)
    Q_PROPERTY(QString wrongAccount READ wrongAccount NOTIFY changed)

public:
    ProfileEntry(const Row &row, QObject *parent);
    // The row's values now; says `changed` when any differs.
    void follow(const Row &row);

    QString profileId() const { return text(ProfileIdRole); }
    QString name() const { return text(NameRole); }
    QString color() const { return text(ColorRole); }
    QString home() const { return text(HomeRole); }
    QString displayHome() const { return text(DisplayHomeRole); }
    QString origin() const { return text(OriginRole); }
    bool isMain() const { return at(IsMainRole).toBool(); }
    bool barHidden() const { return at(BarHiddenRole).toBool(); }
    QString badgeLetter() const { return text(BadgeLetterRole); }
    QString signIn() const { return text(SignInRole); }
    QString email() const { return text(EmailRole); }
    QString plan() const { return text(PlanRole); }
    int sessions() const { return at(SessionsRole).toInt(); }
    bool desktopOpen() const { return at(DesktopOpenRole).toBool(); }
    bool ideOpen() const { return at(IdeOpenRole).toBool(); }
    bool active() const { return at(ActiveRole).toBool(); }
    QString accountLine() const { return text(AccountLineRole); }
    QString accountStatus() const { return text(AccountStatusRole); }
    QString runningSummary() const { return text(RunningSummaryRole); }
    QString agyStatus() const { return text(AgyStatusRole); }
    QString appDataFolder() const { return text(AppDataFolderRole); }
    QVariantList sessionRows() const { return at(SessionRowsRole).toList(); }
    QString sessionsMore() const { return text(SessionsMoreRole); }
    QString sessionFolders() const { return text(SessionFoldersRole); }
    QVariantList pinnedFolders() const { return at(PinnedFoldersRole).toList(); }
    QVariantList startFolders() const { return at(StartFoldersRole).toList(); }
    QString sameAccountNote() const { return text(SameAccountNoteRole); }
    QString wrongAccount() const { return text(WrongAccountRole); }

signals:
    void changed();

private:
    const QVariant &at(Role role) const { return m_row[role - firstRole]; }
    QString text(Role role) const { return at(role).toString(); }

    Row m_row;
};
