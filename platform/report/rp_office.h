// The word-processor exports of prepared pages (DOCX, ODT, RTF): every object of a page stands where it
// prints, text in frames anchored to the page, frame sides and lines as line shapes, pictures as pictures,
// one document page for each prepared page with its paper and margins (platform, report engine).
#pragma once

#include "rp_report.h"

// Each writes the file whole; false when it could not be written (the old file then stays as it was).
bool ExportPreparedDocx(const TPreparedReport &report, const QString &path);
bool ExportPreparedOdt(const TPreparedReport &report, const QString &path);
bool ExportPreparedRtf(const TPreparedReport &report, const QString &path);
