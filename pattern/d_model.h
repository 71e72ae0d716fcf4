// The model record with its size table, components and measure table, and the model files: model file,
// size table file, size chart (pattern model store).
#pragma once

#include "d_det.h"
#include "d_syst.h"
#include "d_units.h"
#include "d_vercheck.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class TDataTextReader;
class TDataTextWriter;

// The format numbers this program writes; every reader takes a stored 3330 as 333.
constexpr int32_t ModelDataVersion = DataFormatVersion;
constexpr int32_t ModelFormatNumber = 155;
int32_t NormalizeDataVersion(int32_t v);

// Tables of the model record; piece j lives in d[j - 1], components and units are used from 1 (0 stands for
// the whole model).
constexpr int32_t ModelPieceSlots = 200;
constexpr int32_t ModelComponentSlots = 61;
constexpr int32_t SizeTableSlots = 501;
constexpr int32_t MaxMeasures = 20;
constexpr int32_t SizeChartSizes = 500;

// The highest data version met by the model and piece readers since it was last set to 0; the open-model
// store hands it to CheckDataVersion after a model is read.
extern int32_t HighestReadVersion;

// The model file keeps a set's shrinkage factor to the thousandth ("1.036"): a factor the model takes in,
// typed or read, is held so, and the shrinkage dialog shows it as the percentage that reads back as it.
constexpr int32_t ShrinkDecimals = 3;
float KeptShrink(double factor);
// 3.55 % gives 1.036, held as kept; the percentage of a factor with every decimal it has: 1.036 shows "3.6".
float ShrinkOfPercent(float percent);
QString ShrinkPercentText(float shrink);

struct complect {
    float shrink = 1.0f;
    uint16_t cwrd = 0;
    QChar prefix = QChar(u' ');
    QString name;
    int32_t clr = 0x1FFFFFFF;
    int32_t lineclr = 0x1FFFFFFF;
    QString bmp;
    uint8_t nart = 0;
    QString artname;
    float ufaproc = -1.0f;
    float ufauv = 0;
};

struct SizeRec {
    QString stname = QStringLiteral("-");
    QString tabname;
    uint16_t minsize = 1;
    uint16_t basesize = 1;
    uint16_t maxsize = 1;
    uint16_t ngr0 = 1;
    uint16_t nsizes = 0;
    std::array<bool, SizeTableSlots> usesize{}; // [0..500]
    std::array<QString, SizeTableSlots> sizedef;
    uint16_t ningr = 0;
    uint16_t noutgr = 0;
    std::array<QString, SizeTableSlots> sizeingr;
    std::array<QString, SizeTableSlots> sizeoutgr;
    std::array<bool, SizeTableSlots> usein{};
    std::array<bool, SizeTableSlots> useout{};
    QString sform = QStringLiteral("&@s1-&@s2");
    bool individ = false;
    dlgprocessor grdp;
};

struct ModelRec {
    uint16_t ndet = 0;
    uint16_t npttx = 0;
    uint16_t nline = 0;
    uint16_t wrd = 0;
    uint16_t persuic = 0;
    uint16_t status = 0;
    uint16_t caduser = 0;
    QString name, name1, name2, name3;
    uint16_t ncmp = 0;
    std::array<complect, ModelComponentSlots> cmp; // [0..60]
    uint16_t nunits = 0;
    std::array<complect, ModelComponentSlots> units; // [0..60]
    SizeRec sz;
    QString cpnlistx;
    QString assortiment;
    infolenstr il;
    float kx = 0;
    float ky = 0;
    dlgprocessor dp;
    std::array<OneDetInf, ModelPieceSlots> d; // [0..199]: piece j in d[j - 1]
    uint8_t nannotlines = 0;
    QString ovoprog;
    bool loadedx = false;
};

// Cells of the component-by-piece table: rows are pieces (piece j in row j - 1), columns components 0..60.
struct CompPieceCell {
    uint16_t count = 0;
    uint8_t flag = 0;
};
using CompPieceTable = std::array<std::array<CompPieceCell, ModelComponentSlots>, ModelPieceSlots>;

struct sizeinfolenstr {
    infolenstr il;
    int32_t ns = 0;
    std::array<std::array<float, SizeChartSizes + 1>, MaxMeasures + 1> dt{}; // [1..20][1..500]
};

struct sizechart {
    sizeinfolenstr si;
    dlgprocessor dp;
};

// Bits of the model's flag word and status word that this store reads or sets.
constexpr int32_t WrdPositionsSaved = 1;
constexpr int32_t WrdOvoProgram = 4;
constexpr int32_t WrdPerSizeFiles = 5;
constexpr int32_t WrdMd0 = 7;
constexpr int32_t WrdPtnFiles = 11;
constexpr int32_t WrdOemStrings = 14;
constexpr int32_t StatusNoPieces = 4;
constexpr int32_t StatusChanged = 8;

// ---- record operations --------------------------------------------------------------------------------

void InitModelRec(ModelRec &model, bool temp);
void ClearModelRec(ModelRec &model);
void ClearComplect(complect &c);
void ClearSizeRec(SizeRec &sz);
void ClearInfoLen(infolen &m);
int32_t SizeCount(const SizeRec &sz);
QString GetSizeDefName(const SizeRec &sz, int32_t n);
QString GetSizeName(const SizeRec &sz, int32_t n);
// The in-group and out-group names of size s (1..450) as stored, untrimmed.
void SizeGroupNames(const SizeRec &sz, int32_t s, QString &size1, QString &size2);
// The size whose name equals the text without regard to case; 0 when no size has that name, so a caller can
// tell a miss from size 1.
int32_t FindSizeByName(const SizeRec &sz, const QString &name);
struct VarValue;
// The inscription values of size n of the model: model name of the selection, the size's names, the four
// name lines.
void FillSizeVarValue(const ModelRec &model, int32_t n, VarValue &var);
void NormalizeSizeGroups(SizeRec &sz);
void SetModelChangedFlag(ModelRec &model, int32_t n);
uint16_t NextFreeIdOf(const ModelRec &model, int32_t n);
uint16_t NextFreeDetId(const ModelRec &model);
// The 1-based index of the first piece with that id; 0 when no piece has it.
int32_t DetIndexById(const ModelRec &model, uint16_t id);
void RenumberDetIds(ModelRec &model, int32_t first, int32_t last);
void BuildCompPieceTable(const ModelRec &model, CompPieceTable &table);
// The lines of a component list box: the text for all components, then "i. name" (and "  //  " with the
// article name); the window puts them into its box and fits its width.
void FillComponentList(QStringList &list, const ModelRec &model, bool withArticles);

// ---- files ----------------------------------------------------------------------------------------------

bool LoadModelRec(ModelRec &model, bool showError);
bool LoadModel(ModelRec &model, modelnamer &namer, bool showError);
bool SaveModelRec(ModelRec &model);
bool SaveModelFile(ModelRec &model, const CompPieceTable &table);
bool WriteModelFile(const QString &file, ModelRec &model, const CompPieceTable &table);
bool ReadModelFile(const QString &file, ModelRec &model, CompPieceTable &table);
bool ReadModelFileChecked(const QString &file, ModelRec &model, bool showError, CompPieceTable &table);

// The model text on its own, for the files that carry a model inside them.
void WriteModelText(TDataTextWriter &text, ModelRec &model, const CompPieceTable &table);
bool ReadModelText(TDataTextReader &text, ModelRec &model, CompPieceTable &table);
void WriteModelTextOfRec(TDataTextWriter &text, ModelRec &model);

void WriteDetInf(TDataTextWriter &text, OneDetInf &inf, bool unicode);
// unicode (when given) receives the header's Unicode flag, so that a caller can still convert plain names
// from the OEM code page once it knows the file holds them so.
bool ReadDetInf(TDataTextReader &text, OneDetInf &inf, int32_t version, bool *unicode = nullptr);
void WriteDetInfExtra(TDataTextWriter &text, const OneDetInf &inf, bool unicode);
bool ReadDetInfExtra(TDataTextReader &text, OneDetInf &inf, int32_t version, bool oem);

void WriteSizeRec(TDataTextWriter &text, const SizeRec &sz);
bool ReadSizeRec(TDataTextReader &text, SizeRec &sz);
void WriteInfoLenStr(TDataTextWriter &text, const infolenstr &il);
bool ReadInfoLenStr(TDataTextReader &text, infolenstr &il, int32_t version, bool oem = false);

// The model folder, the trimmed model name and "SC.dat".
QString SizeChartFileName(modelnamer &namer);
bool ReadSizeChart(modelnamer &namer, sizechart &chart);
// Reports a failed write with the write-error box.
bool WriteSizeChart(modelnamer &namer, sizechart &chart);
