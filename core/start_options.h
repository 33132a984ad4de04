#pragma once

#include <QString>
#include <optional>

// What one start was asked to do, read once from its command line. An option given without
// its value holds an empty string, so the part that reads it can say what is missing.
struct StartOptions {
    QString program = QStringLiteral("tandrel-app");

    bool status = false;
    bool json = false;
    bool watch = false;

    std::optional<QString> open;       // the profile name
    // Folders as shownPath shows their bytes, so that a name that is not UTF-8 keeps them.
    std::optional<QString> openFolder; // the folder whose pins choose the profile
    std::optional<QString> in;         // the folder agy starts in
    std::optional<QString> remove;     // the profile to remove
    bool app = false;
    bool ide = false;
    bool agy = false;

    bool background = false;
    bool starTest = false;

    // A demo run: sample profiles, nothing written, nothing started. The other fields set the
    // scene for screenshots and take effect only with `on`.
    struct Demo {
        bool on = false;
        bool bar = false;
        bool barHorizontal = false;
        std::optional<QString> select; // the first one given
        bool newProfile = false;
        bool sameAccount = false;
        bool wrongAccount = false;
        bool longName = false;
    } demo;

    bool opens() const { return open.has_value() || openFolder.has_value(); }
};
