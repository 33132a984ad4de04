#pragma once

// The store's fixed delays, in milliseconds. Only tests change them.
struct StoreTiming {
    int fast = 2500;          // running-state scan
    int slow = 30000;         // sign-in scan and the usage statistics' daily chance
    int soon = 1500;          // running scan after asking an app to quit
    int afterLaunch = 2000;   // follow-up scan after opening something
    int signInPoll = 4000;    // sign-in watch after a launch
    int signInPolls = 60;
    int rootSettle = 500;     // quiet time after the profiles root changed, before it is read again
};
