#include "ui/profiles/profile_entry.h"

ProfileEntry::ProfileEntry(const QVariantHash &values, QObject *parent)
    : QObject(parent)
    , m_values(values)
{
}

void ProfileEntry::follow(const QVariantHash &values)
{
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}
