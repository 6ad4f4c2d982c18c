#pragma once
// Folders beside the program and deletion of a folder tree.

#include <QString>

// The program's folder with a trailing "/"; with a name, that subfolder with a trailing "/",
// created with any missing parents when it is missing.
QString ProgramSubfolder(const QString &name = {});

// Deletes `path` with everything below it. Refused (nothing happens) for an empty path, the
// file-system root, a path with a ".." component and a path that is a symbolic link. Below
// the root only real files and folders are deleted: a link is neither followed nor removed.
// Failures are silent and leave what could not be deleted (and the folders holding it).
void DeleteFolderTree(const QString &path);
