#pragma once

#include <QString>

// Whether the path names something that is there but is no regular file (a link to one
// counts as one): a named pipe, a device, a socket or a folder. Every reader of a file the
// user picks refuses such a path, with its own read error, before it opens it: opening a
// named pipe blocks until a writer comes, and nothing could end that wait.
bool is_special_file(const QString& path);
