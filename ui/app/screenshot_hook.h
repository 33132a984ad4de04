#pragma once

// For the look checks: with TANDREL_SCREENSHOT=<file.png> set, the app saves one of its
// windows to that file once it has drawn, then quits. TANDREL_SCREENSHOT_WINDOW picks the
// window by object name (default "main"); TANDREL_SCREENSHOT_SET="object.property=value"
// sets a property of a named QML object first (e.g. to open a dialog). Does nothing unset.
void armScreenshotHook();
