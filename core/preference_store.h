#pragma once

#include "core/preference_keys.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <optional>

// The user's choices as every component of a run reads and writes them. Start-up picks one
// for the whole run: the preferences file, or for a demo run a layer in memory over it, so
// that a demo shows the user's choices but leaves them as they were. Any thread may call.
class PreferenceStore
{
public:
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    bool contains(const QString &key) const { return value(key).isValid(); }
    // A boolean the way the app stores it; anything unreadable counts as the fallback.
    bool readBool(const QString &key, bool fallback) const;

    // The same through the table of keys.
    template <typename T>
    QVariant value(const PreferenceKey<T> &key) const { return value(key.name); }
    template <typename T>
    void setValue(const PreferenceKey<T> &key, const QVariant &value) { setValue(key.name, value); }
    template <typename T>
    void remove(const PreferenceKey<T> &key) { remove(key.name); }
    bool read(const PreferenceKey<bool> &key) const { return readBool(key.name, key.fallback); }

    // The run's preferences: the file, unless start-up chose the layer in memory.
    static PreferenceStore &current();
    // Start-up only, before any component reads a preference.
    static void keepChangesInMemory();

private:
    bool inMemory() const;

    mutable QMutex m_lock;
    // Set in a demo run: changes made during it (a removed key maps to none).
    std::optional<QHash<QString, std::optional<QVariant>>> m_changes;
};
