#pragma once

#include <QString>

namespace Terminal {

// The script run by /bin/sh -c with $0 "open-agy", $1 the terminal's executable, $2 the
// window title and $3 the command line.
QString launcherScript();

}
