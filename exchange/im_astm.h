// The ASTM DXF pattern import: each block of the file's BLOCKS section becomes a piece, built from its
// quality-validation layers when the file carries the ASTM mark, graded by the pattern's rule file.
#pragma once

#include "im_aama.h"
#include "im_common.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TMemMod;

// A text file as a list of lines with a reading position.
class TImpFileList : public QStringList
{
public:
    int32_t line = 0;
    int32_t pos = 0;
    QString filename;
    // The last line handed out, as it stands in the file.
    QString source;
    bool fileexist = false;
    // A line of the file passed MaxImportLineBytes: nothing of it was loaded.
    bool damaged = false;

    void LoadFromFile(const QString &s);
    void open() { line = pos = 0; }
    void close() { line = pos = 0; }
    void StepTo(int32_t st) { line += st; }
    void Savepos() { pos = line; }
    void ReturnPos() { line = pos; }
    bool eof() const { return line >= size(); }
    void readln() { ++line; }
    // The next line trimmed and upper-cased; empty past the end.
    void readsln(QString &s);
    void readiln(int32_t &i);
    void readfln(float &a);
    // The next block, from its "BLOCK" line to its "ENDBLK" line, into block. False at the section's end or
    // the list's; cutInside tells that the list ended inside a block.
    bool CollectBlock(QStringList &block, bool &cutInside);
};

// Millimetres per drawing unit of the ASTM import; 1.0 at the start of each run, kept from file to file.
extern float AstmUnitFactor;

// The six point buffers of a block and what the header scan found.
struct TAstmState {
    TImportState st;
    TImportBuffer vcontour;
    TImportBuffer vinner;
    TImportBuffer vseam;
    void EmptyBuffers();
};

// The header scan: the unit factor, the ASTM mark (also from the rule file's first line) and the information
// list (shown through ImportInfoHook with conv.impinfo).
void ScanASTMHeader(TAstmState &as, const TImpFileList &dxf, const TImpFileList &rules);

// One block (its lines from "BLOCK" to "ENDBLK") read into the pair. False when the block is damaged.
bool ReadASTMBlock(TAstmState &as, const QStringList &block, int32_t modelPieces, TImportedPair &pair,
                   bool &tooMany);

// One DXF file and its rule file read into pair, nothing into the model. False ("cm011" or "cm037" once) when
// the file is missing or damaged or brings too many pieces; pair is then to be dropped whole.
bool ReadASTMPair(TAstmState &as, TImpFileList &dxf, TImpFileList &rules, const ModelRec &model,
                  int32_t modelPieces, TImportedPair &pair);

void RunASTMImport(const QStringList *files, const QString &name, const impconvparam &conv, bool readSizes,
                   bool gradeAfter, TImportTarget &target);
// The import of the model viewer into the open model.
void ImportASTMFiles(const QStringList *files, const QString &name, const impconvparam &conv, bool readSizes,
                     bool gradeAfter, TMemMod &model);
