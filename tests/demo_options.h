#pragma once

#include "core/start_options.h"

// The options of a `-demo` start, as the command line gives them.
inline StartOptions demoOptions()
{
    StartOptions options;
    options.demo.on = true;
    return options;
}
