// Named lists of text lines kept in list files, and the dialogs that load and save them (pattern model
// store).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The items a list holds when no file gave it any.
inline constexpr char16_t UnknownListItem[] = u"Unknown type";

class TList : public QStringList
{
public:
    QString filename;

    void InitList();
    // A blank name, a name without a file part or a missing file leaves the single "Unknown type" item (no
    // item at all with empty); so does a file that is there but cannot be read, which is named (false).
    bool LoadList(const QString &lst, bool empty);
    // A file the user chose: the list takes it only when it is read whole; a file that cannot be read is named
    // and leaves the list and its name as they were (false).
    bool ReplaceFromFile(const QString &lst, bool empty);
    void AssignF(const TList &l);
    // An empty list leaves any file as it is; the name is still recorded. False only when the file could not
    // be written.
    bool SaveList(const QString &lst);
};

QString MakeListFileFilter(const QString &extension);
// The marks list: default extension "lst", the last file remembered in the settings. False when cancelled
// (or, on saving, when the file could not be written, which is shown with the file and its reason).
bool LoadMarksListByDialog(QStringList &strings);
bool SaveMarksListByDialog(const QStringList &strings);
// ReplaceFromFile without emptying; the folder of a file read becomes the start folder of the list dialogs.
bool LoadListRememberDir(TList &list, const QString &name);
