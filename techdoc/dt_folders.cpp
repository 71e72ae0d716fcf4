/*
 * Joins folder names straight onto WorkDir, which must already be set and end in "/".
 */
#include "dt_folders.h"

#include "d_syst.h"

QString TechDBFolder;
QString TechNodeFolder;
QString TechPicFolder;

void SetDefaultTechFolders()
{
    TechDBFolder = WorkDir + QStringLiteral("TechDB/");
    TechNodeFolder = WorkDir + QStringLiteral("Nodes/");
    TechPicFolder = WorkDir + QStringLiteral("TechPics/");
}
