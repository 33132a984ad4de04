#pragma once

#include <QObject>
#include <QVariantHash>
#include <QVariantList>
#include <QtQml/qqml.h>

// The selected profile with its live state, as one typed object for the views that show a
// single profile (the detail). Its values follow the list's row in place; when another
// profile is selected, the list makes a new object, so a view built for one profile never
// shows another. Owned by the list, not by any delegate.
class ProfileEntry : public QObject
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

public:
    // values: the row's roles by their QML names.
    ProfileEntry(const QVariantHash &values, QObject *parent);
    // The row's values now; says `changed` when any differs.
    void follow(const QVariantHash &values);

    QString profileId() const { return text("profileId"); }
    QString name() const { return text("name"); }
    QString color() const { return text("color"); }
    QString home() const { return text("home"); }
    QString displayHome() const { return text("displayHome"); }
    QString origin() const { return text("origin"); }
    bool isMain() const { return at("isMain").toBool(); }
    bool barHidden() const { return at("barHidden").toBool(); }
    QString badgeLetter() const { return text("badgeLetter"); }
    QString signIn() const { return text("signIn"); }
    QString email() const { return text("email"); }
    QString plan() const { return text("plan"); }
    int sessions() const { return at("sessions").toInt(); }
    bool desktopOpen() const { return at("desktopOpen").toBool(); }
    bool ideOpen() const { return at("ideOpen").toBool(); }
    bool active() const { return at("active").toBool(); }
    QString accountLine() const { return text("accountLine"); }
    QString accountStatus() const { return text("accountStatus"); }
    QString runningSummary() const { return text("runningSummary"); }
    QString agyStatus() const { return text("agyStatus"); }
    QString appDataFolder() const { return text("appDataFolder"); }
    QVariantList sessionRows() const { return at("sessionRows").toList(); }
    QString sessionsMore() const { return text("sessionsMore"); }
    QString sessionFolders() const { return text("sessionFolders"); }

signals:
    void changed();

private:
    QVariant at(const char *role) const { return m_values.value(QLatin1String(role)); }
    QString text(const char *role) const { return at(role).toString(); }

    QVariantHash m_values;
};
