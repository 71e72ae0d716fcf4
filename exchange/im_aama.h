// The AAMA DXF pattern import: pieces of another pattern system's DXF file with its grade-rule file become
// graded pieces of the open model (pattern import).
#pragma once

#include "im_common.h"

class TMemMod;
struct ModXY;

#include <QString>
#include <QStringList>

// Marks of the writing system found by the scan; gerberAstm says the file holds its pieces as entities.
// The information list is handed to ImportInfoHook when conv.impinfo is on; the rule lines after the end of
// an Assyst file become the rule lines of the pair.
void ScanDXFWriter(TImportState &st, const QStringList &lines, bool &gerberAstm);

// One DXF file and its rule file read into pair, nothing into the model. modelPieces is the model's piece
// count before the pair. False when the pair is damaged ("cm011" once); pair is then to be dropped whole.
bool ReadAAMAPair(TImportState &st, const ModelRec &model, int32_t modelPieces, TImportedPair &pair);

// The extensions of a run: "DXF" and "RUL", "aam" and "txt" for an Optitex pair, or the configured ones.
void ImportExtensions(bool useConfigured, bool optitexPair, const impconvparam &conv, QString &dxfExt,
                      QString &ruleExt);
// The names of the pair for a name of the list, each found without regard to case.
void PairNames(const QString &name, const QString &dxfExt, const QString &ruleExt, QString &dxfName,
               QString &ruleName);

// The model an import run adds to: the open model fills it in.
class TImportTarget
{
public:
    virtual ~TImportTarget() = default;
    virtual ModelRec &Model() = 0;
    virtual int32_t PieceCount() = 0;
    // Appends the piece at (0, 0); an empty piece stands for one that could not be imported.
    virtual void AddPiece(DetRec &d) = 0;
    // Lays every piece out in a row from (0, 0).
    virtual void LayOut() = 0;
};

// What a pair brought, put into the model only once it was read whole.
void ApplyImportedPair(TImportedPair &pair, TImportTarget &target);

// The open model as an import's target: pieces added at (0, 0), laid out from (0, 0).
class TMemModImportTarget final : public TImportTarget
{
public:
    TMemModImportTarget(TMemMod &mod, ModXY &buffer) : mod_(mod), buffer_(buffer) {}
    ModelRec &Model() override;
    int32_t PieceCount() override;
    void AddPiece(DetRec &d) override;
    void LayOut() override;

private:
    TMemMod &mod_;
    ModXY &buffer_;
};

// Imports every file of files (or, when it is null, the file name): each pair is read whole and only then
// applied to the model; a damaged pair changes nothing. The unit factor starts at 1.0 with each run.
void RunAAMAImport(const QStringList *files, const QString &name, bool useConfigured, bool optitexPair,
                   const impconvparam &conv, bool readSizes, bool gradeAfter, TImportTarget &target);

// The import of the model viewer into the open model (the memo of the original is not needed: line ends are
// told in memory). Failures are reported in message boxes.
void ImportAAMAFiles(const QStringList *files, const QString &name, bool useConfigured, bool optitexPair,
                     const impconvparam &conv, bool readSizes, bool gradeAfter, TMemMod &model);
