/*
 * Answers each read and write either from a layer in memory or from the preferences file. While
 * the layer exists, reads look there first and fall back to the file, and changes stay in it,
 * apart from the keys named by writtenThrough. The lock guards the layer alone and is released
 * before the file is opened.
 */
#include "core/preference_store.h"

#include "core/preferences.h"

#include <QMutexLocker>

namespace {

// Written to the file even in a demo run: the terminal picked there is the user's choice too.
bool writtenThrough(const QString &key)
{
    return key == PreferenceKeys::terminal.name;
}

}

PreferenceStore &PreferenceStore::current()
{
    static PreferenceStore store;
    return store;
}

void PreferenceStore::keepChangesInMemory()
{
    PreferenceStore &store = current();
    QMutexLocker lock(&store.m_lock);
    // A second call keeps the changes already made.
    if (!store.m_changes)
        store.m_changes.emplace();
}

QVariant PreferenceStore::value(const QString &key) const
{
    {
        QMutexLocker lock(&m_lock);
        if (m_changes) {
            const auto changed = m_changes->constFind(key);
            // A removed key is found here holding none, which gives an invalid QVariant, so
            // contains() says false although the file may still have a value.
            if (changed != m_changes->cend())
                return changed->value_or(QVariant());
        }
    }
    return Preferences::open()->value(key);
}

void PreferenceStore::setValue(const QString &key, const QVariant &value)
{
    {
        QMutexLocker lock(&m_lock);
        if (m_changes && !writtenThrough(key)) {
            m_changes->insert(key, value);
            return;
        }
        // An entry left in the layer would hide the value about to be written to the file.
        if (m_changes)
            m_changes->remove(key);
    }
    Preferences::open()->setValue(key, value);
}

void PreferenceStore::remove(const QString &key)
{
    {
        QMutexLocker lock(&m_lock);
        if (m_changes && !writtenThrough(key)) {
            m_changes->insert(key, std::nullopt);
            return;
        }
    }
    Preferences::open()->remove(key);
}

bool PreferenceStore::readBool(const QString &key, bool fallback) const
{
    return Preferences::boolOf(value(key), fallback);
}
