// The folders of the technology databases: operations and machines, nodes, operation pictures (technology
// document and storage).
#pragma once

#include <QString>

// Each with a trailing "/".
extern QString TechDBFolder;
extern QString TechNodeFolder;
extern QString TechPicFolder;

// WorkDir + "TechDB/", "Nodes/", "TechPics/"; the settings may point them elsewhere afterwards.
void SetDefaultTechFolders();
