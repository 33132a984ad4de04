#pragma once

#include <QProcessEnvironment>

// The environment this process was started with, taken while the program is loaded, before
// main runs: later changes the app or Qt make for themselves (the platform plugin, the scene
// graph backend) are not in it. Programs started for the user begin from this one.
namespace StartupEnvironment {

QProcessEnvironment get();

// Test-only seam: an in-process test that sets up the environment a start would have had.
void overrideForTesting(const QProcessEnvironment &environment);

}
