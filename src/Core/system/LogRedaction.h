#pragma once

#include <QString>

// Lines written by others (libVLC) name stream addresses, and the provider's addresses carry the
// subscriber's user name and password: in the path (/live/USER/PASS/1.ts, /movie/..., /series/...),
// as query items (username=, password=) or before the host (http://USER:PASS@host). Such lines go
// to a log only with these parts replaced.
class LogRedaction
{
public:
    static QString withoutCredentials(const QString &line);
};
