#pragma once

#include "core/profile.h"

#include <QList>

namespace ProfileRecords {

// Records that cannot all be true, as a hand-edited or older file may hold them: one home
// listed twice (in any spelling that standardizes alike), more than one `system` record, or
// one id on two records. Keeps the first record of each home and the first `system` record
// (which keeps its home against any record before it), and gives a later record whose id
// repeats an earlier one a fresh id. Nothing else of the records changes; order is kept.
QList<Profile> withoutContradictions(const QList<Profile> &records);

}
