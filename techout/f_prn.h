// The print layer and its setup form: millimetres to printer pixels, lines running down the page, page breaks,
// and the stored print options of pieces, technology pictures, markers and traces (technology reports,
// printing and exports).
#pragma once

#include "d_regini.h"
#include "d_units.h"
#include "p_canvas.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct DetRec;
struct detsection;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TPrinter;

// The print options of one kind of picture.
struct printsetup {
    float Scale = 0;
    bool onelist = false;
    bool kare = false;
    bool labels = false;
    bool Inr = false;
    bool InrCut = false;
    bool Notch = false;
    bool Id = false;
    bool idr90 = false;
    bool Sec = false;
    bool stchs = false;
    bool Rotate = false;
    bool comps = false;
    bool sew = false;
    bool sewdigit = false;
    bool PieceLen = false;
    bool PieceInrLen = false;
    bool PieceMark = false;
    bool Print = false;
    bool PieceRulNum = false;
    bool TechStretch = false;
    bool TechShapig = false;
    bool TechFus = false;
    bool TechText = false;
    int32_t filltype = 0;
    QString FRIgnore;
    QString IDStr;
};

enum PRNSetupType { CommonType, TextType, PieceType, MarkerPRNType, TracePRNtype, TracePict, TechnolType };

// The settings section of the print options.
extern const QString PrintSetupSection;

// True when n (n >= 0) is one of the words of the list; words are separated by runs of blanks, commas and
// slashes.
bool NumInTextList(int32_t n, const QString &list);

class TPRN : public QDialog
{
    Q_OBJECT
public:
    explicit TPRN(QWidget *owner = nullptr);
    ~TPRN() override;

    float PRNScale = 1;
    int32_t PRNType = 0;
    float PixMMX = 0, PixMMY = 0;
    int32_t PageMaxY = 0;
    uint16_t PRNAddStringHeight = 0;
    PRNSetupType PrnSetup = CommonType;
    bool r90 = false;
    uint16_t XShift = 0;
    TFont Fnt;
    int32_t StringHeight = 0;
    int32_t PRNLineWidth = 1;
    int32_t PageWidth = 0, PageHeight = 0;
    int32_t LineOffset = 0;
    int32_t YOffset = 0;
    int32_t PXL = 0, PYU = 0, PYD = 0;
    uint16_t AXL = 0, AYD = 0, AYU = 0;
    printsetup Piece, Technol, LOMark, Trace;
    lenformat lf;

    bool rotate90() const { return r90; }
    void setRotate90(bool on) { r90 = on; }
    PRNSetupType PrintType() const { return PrnSetup; }
    void setPrintType(PRNSetupType t);

    // Shows the form for a print type; true only when it was closed with OK.
    bool PrinterSetup(PRNSetupType type);

    // A print job. Open answers false (after saying so) when no printer can be opened.
    bool Open(const QString &title);
    void Close();
    void NewPage();
    void CheckNewPage(int32_t dy);
    void SetYOffset(int32_t dy);
    void AddLineoffset(const QString &s);
    void write(const QString &s);
    void writeln(const QString &s);
    void scalewriteln(const QString &s, float factor);

    int32_t PRNX(float x) const;
    int32_t PRNY(float y) const;
    void MoveTo(float x, float y);
    void LineTO(float x, float y);
    void TextStr(const QString &s, float x, float y);
    void AngleTextOut(const QString &s, float x, float y, float angle);
    void ABSAngleTextOut(int32_t x, int32_t y, float angle, const QString &s);
    QSize PRNTextExtent(const QString &s, const TCanvasFont &font, float h, float w) const;
    void PRNDetCenter(const DetRec &d, const QString &s, float &x, float &y, float &angle);

    void PrintStringlist(const QString &title, const QStringList &lines);
    void PrintFile(const QString &file, const QString &title);

    void SetScale(float s) { PRNScale = s; }
    void SetDetScale(const printsetup &setup, float width, float height, float lines);
    void SetMarkScale(const printsetup &setup, float width, float height, float lines);
    void SetXShift(uint16_t x) { XShift = x; }
    void PolyColor(const DetRec &d, int32_t colour);
    int32_t PictSizeX(float x1, float x0) const { return PRNX(x1) - PRNX(x0) + 1; }
    int32_t PictSizeY(float y1, float y0) const { return PRNY(y1) - PRNY(y0) + 1; }
    TPenStyle SetPenStyle(TPenStyle style);

    // The printer's page in pixels while a job runs (0 otherwise).
    int32_t PrinterPageWidth() const;
    int32_t PrinterPageHeight() const;
    TCanvas *Canvas() const;

    // ---- the setup form ----
    // Fills every control from the fields (done on showing).
    void FillControls();
    // OK and "Применить": the controls into the fields and the settings.
    bool StoreControls();
    // Keeps the enabled and visible states that depend on other controls.
    void UpdateDependencies();
    void BuildTemplateLists();

protected:
    void showEvent(class QShowEvent *event) override;
    void keyPressEvent(class QKeyEvent *event) override;

private:
    QStringList shown_; // the controls as the form was shown
    void BuildForm();
    void ShowTabs();
    QWidget *tabGeneral_ = nullptr, *tabPiece_ = nullptr, *tabMark_ = nullptr, *tabTrace_ = nullptr,
            *tabTechnol_ = nullptr, *tabMetrics_ = nullptr, *tabFast_ = nullptr;
    QTabWidget *pages_ = nullptr;
    bool markListChosen_ = false;
};

// The one print layer, made on first use by whichever window needs it.
extern TPRN *PRN;
TPRN &GetPRN(QWidget *owner = nullptr);
void FreePRN();

void ReadPrintSetup();
void WritePrintSetup();
void PrintDetSection(detsection &s, float height);

// On a machine without a printer every print command still gives a PDF file: the user names it in a save
// dialog, the job's title proposing the name. InstallPdfInPlaceOfPrinter hands this to the printer.
bool ChoosePdfInPlaceOfPrinter(const QString &title, QString &file);
void InstallPdfInPlaceOfPrinter();

// The report templates the setup form lists and lets the user choose: their file names and their choice
// dialogs, those of the pattern store's template settings unless a test replaces them (an empty one names
// nothing).
struct TPrintTemplateNames {
    std::function<QString()> Specification, Metrix, Dets, Mark, Trace;
    std::function<void()> ChooseSpecification, ChooseMetrix, ChooseDets, ChooseMark, ChooseTrace;
};
extern TPrintTemplateNames PrintTemplateNames;

// The piece label finder: the longest chord (at angle 0 or 90) of a piece and its centre in millimetres; false
// when none. The piece store's `FindDetLabelPlace` unless a test puts its own in its place.
extern std::function<bool(const DetRec &d, float &x, float &y, float &angle)> DetLabelFinderHook;
