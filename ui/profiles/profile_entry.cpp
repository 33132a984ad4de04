/*
 * Copies the list's row and announces a change only when some value differs.
 */
#include "ui/profiles/profile_entry.h"

ProfileEntry::ProfileEntry(const Row &row, QObject *parent)
    : QObject(parent)
    , m_row(row)
{
}

void ProfileEntry::follow(const Row &row)
{
    if (row == m_row)
        return;
    m_row = row;
    emit changed();
}
