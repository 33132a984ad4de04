/*
 * Holds what the person enters, checks it against the store's profiles and starts the creation.
 * The checks are computed on each read, so the setters only announce changes. submit hands a copy
 * of the input to the store and marks the form busy; when the future ends, describe turns its
 * outcome into text, and finish shows it or emits done.
 */
#include "ui/profiles/sheet/new_profile_form.h"

#include "core/profile_error.h"
#include "core/profile_name.h"
#include "homes/profile_home.h"
#include "ui/common/store_singleton.h"
#include "ui/common/profile_texts.h"

#include <QFutureWatcher>

namespace {

// Waiting on a finished future rethrows the exception it carries, which is how a failure gets
// here. An empty result means success.
QString describe(const QFuture<void> &future)
{
    try {
        QFuture<void>(future).waitForFinished();
    } catch (const ProfileError &error) {
        return error.description();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Couldn't set up the profile.");
    }
    return {};
}

}

NewProfileForm::NewProfileForm(QObject *parent)
    : QObject(parent)
    , m_store(StoreSingleton::instance())
{
    QList<ProfileColor> used;
    if (m_store)
        for (const Profile &p : m_store->profiles())
            used.append(p.color);
    m_color = rawValue(nextColor(used));
    // A demo prefill replaces both the empty name and the colour just picked.
    if (m_store && !m_store->demoPrefill().isEmpty()) {
        m_name = m_store->demoPrefill();
        m_color = rawValue(ProfileColor::violet);
    }
}

void NewProfileForm::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
    // canSubmit depends on the name but is announced through stateChanged, so both signals are
    // needed.
    emit stateChanged();
}

void NewProfileForm::setColor(const QString &color)
{
    if (color == m_color || !profileColorFromRaw(color))
        return;
    m_color = color;
    emit colorChanged();
}

QString NewProfileForm::validation() const
{
    if (m_name.isEmpty() || !m_store)
        return {};
    QStringList names;
    for (const Profile &p : m_store->profiles())
        names.append(p.name);
    return validateProfileName(m_name, names).value_or(QString());
}

bool NewProfileForm::canSubmit() const
{
    return !m_name.isEmpty() && validation().isEmpty() && !m_busy;
}

QString NewProfileForm::badgeLetter() const
{
    return ProfileTexts::badgeLetter(m_name);
}

QString NewProfileForm::shownName() const
{
    return m_name.isEmpty() ? QStringLiteral("name") : m_name;
}

QString NewProfileForm::home() const
{
    return ProfileTexts::displayPath(ProfileHome::path(shownName()));
}

void NewProfileForm::submit()
{
    if (!canSubmit())
        return;
    // Reachable because validation passes any name when there is no store to check against.
    if (!m_store) {
        finish(QStringLiteral("Couldn't set up the profile."));
        return;
    }
    // Set before the creation starts, so a second submit is turned away by canSubmit.
    m_busy = true;
    m_error.clear();
    emit stateChanged();
    const NewProfile spec{m_name, profileColorFromRaw(m_color).value_or(ProfileColor::coral), m_share, m_shellShortcut};
    // Owned by the store, not by the sheet: closing the sheet does not stop the creation.
    ProfileStore *store = m_store;
    auto *watcher = new QFutureWatcher<void>(store);
    connect(watcher, &QFutureWatcher<void>::finished, store, [form = QPointer(this), store, watcher] {
        watcher->deleteLater();
        const QString error = describe(watcher->future());
        // The sheet closes first, then the new profile (the store selected it) opens, so the
        // person can sign in right away.
        if (form)
            form->finish(error);
        if (error.isEmpty())
            if (const auto made = store->selectedProfile())
                store->openDefault(*made);
    });
    // Set after connecting, so the finished signal can't be missed.
    watcher->setFuture(store->create(spec));
}

void NewProfileForm::finish(const QString &error)
{
    m_busy = false;
    m_error = error;
    emit stateChanged();
    if (error.isEmpty())
        emit done();
}
