// The one place where paths of the original's Windows world become paths of this machine (platform stand-in).
#pragma once

#include <QString>

// The user's home folder, where a Windows drive root lands ("C:\" is $HOME/).
QString HomeDir();

// A path read from settings or data files: "\" becomes "/", a drive root "X:\" or "X:/" maps to the home
// folder. A path that already is a local one is returned unchanged (apart from the separators).
QString LocalPath(const QString &path);

// The existing entry that a path names, each part matched without regard to case when the exact name is
// missing ("TECHDP.DAT" finds "techdp.dat"). When nothing matches, the path itself is returned, so that a new
// file is created with the spelling the program asked for.
QString ResolveCase(const QString &path);

// One key for every spelling of a file's name: the found entry's absolute path, cleaned and case-folded, so
// that "TECHDP.DAT", "techdp.dat" and a relative name of one file are one file.
QString FileKey(const QString &path);

// True for a bare file or folder name that cannot leave its folder: not empty, no "/" or "\", not "." or "..".
bool IsPlainName(const QString &name);
