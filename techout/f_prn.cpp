/*
 * Reads and writes the print settings and prints text lines and scaled piece drawings on the
 * shared Printer(). The settings live in the one TPRN object behind GetPRN, where ReadPrintSetup
 * fills them and WritePrintSetup stores them. A job runs from Open, which loads the settings and
 * turns margins and resolution into pixels, through the writing and drawing methods to Close.
 * LineOffset and YOffset are the place on the page: text moves it on, and drawings take YOffset as
 * their upper edge. PRNScale is 1 after Open, so a drawing needs its scale set before its
 * coordinates are converted. Outside a job Canvas is null and the drawing methods draw nothing.
 */
#include "f_prn.h"

#include "Frrx.h"
#include "d_Common.h"
#include "d_capacity.h"
#include "d_cells.h"
#include "d_controls.h"
#include "d_det.h"
#include "d_detchord.h"
#include "d_detlines.h"
#include "d_msg.h"
#include "d_syst.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "p_printer.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <cmath>

// Made by GetPRN on first use and set to null by the destructor, so after a deletion the next
// GetPRN builds a new object.
TPRN *PRN = nullptr;
const QString PrintSetupSection = QStringLiteral("quorin printer");
// The label place of the piece store: the longer of the chords at 0 and 90 degrees over the whole piece; it
// works on a copy, since the finder may reorder the copy's points.
std::function<bool(const DetRec &d, float &x, float &y, float &angle)> DetLabelFinderHook =
    [](const DetRec &d, float &x, float &y, float &angle) {
        auto copy = std::make_unique<DetRec>(d);
        // The hook's order is x, y, angle, but the finder is handed angle, y, x; keep this
        // crossing when either side changes. A result above 0 counts as a place found.
        return FindDetLabelPlace(*copy, false, true, angle, y, x, 0) > 0;
    };

namespace {

// The rounding of every millimetre-to-pixel step: the product in extended precision, halves to even.
int32_t RoundProduct(float a, float b, float c = 1.0f)
{
    // For example 10 mm at 23.622 pixels per mm is 236.22 and gives 236; an exact 2.5 gives 2 and
    // 3.5 gives 4.
    const long double p = static_cast<long double>(a) * static_cast<long double>(b) * static_cast<long double>(c);
    return static_cast<int32_t>(RoundHalfEven(static_cast<double>(p)));
}

// Parses with the C locale, so the stored text means the same whatever the user's locale. Text
// that is no number gives 0.1; the range is not limited here.
float ReadScale(const QString &key)
{
    const QString text = RegIni->ReadString(PrintSetupSection, key, QStringLiteral("0.1")).trimmed();
    bool ok = false;
    const float v = QLocale::c().toFloat(text, &ok);
    return ok ? v : 0.1f;
}

bool RB(const QString &key, bool deflt)
{
    return RegIni->ReadBool(PrintSetupSection, key, deflt);
}

void WB(const QString &key, bool v)
{
    RegIni->WriteBool(PrintSetupSection, key, v);
}

void WS(const QString &key, const QString &v)
{
    RegIni->WriteString(PrintSetupSection, key, v);
}

// The pen and brush of a job's canvas, put back when a primitive that changed them is done.
struct BrushKeeper {
    // A copy of the brush alone is held, so a pen changed within the scope stays changed. The
    // canvas is held by reference and must outlive the keeper.
    TCanvas &c;
    TCanvasBrush saved;
    explicit BrushKeeper(TCanvas &canvas) : c(canvas), saved(canvas.Brush) {}
    ~BrushKeeper() { c.Brush = saved; }
};

} // namespace

// Compares whole words as text: in "1,2/12" the numbers 1, 2 and 12 are found, while in "12" alone
// 1 is not. A negative number is never in the list, and "01" does not match 1.
bool NumInTextList(int32_t n, const QString &list)
{
    if (n < 0)
        return false;
    static const QRegularExpression separators(QStringLiteral("[ ,/]+"));
    const QString number = QString::number(n);
    for (const QString &word : list.split(separators, Qt::SkipEmptyParts))
        if (word.trimmed() == number)
            return true;
    return false;
}

// The owner counts in the call that creates the object; later calls return the existing one and
// ignore it.
TPRN &GetPRN(QWidget *owner)
{
    if (!PRN)
        PRN = new TPRN(owner);
    return *PRN;
}

// Returns true only when the dialog was accepted with a file name, which is then in file.
bool ChoosePdfInPlaceOfPrinter(const QString &title, QString &file)
{
    // A title may be a file's path (the text window shows files): its last part names the PDF.
    static const QRegularExpression notInName(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    // Cutting at both kinds of slash handles either style of path: "C:\docs\list.txt" becomes
    // "list.txt", and the proposed file is "list.txt.pdf". A title ending in a slash leaves
    // nothing, and "print" stands in.
    QString name = TrimStr(title.section(u'/', -1).section(u'\\', -1));
    name.replace(notInName, QStringLiteral("_"));
    TFileDialogRequest request;
    request.save = true;
    request.title =
        SysMsg(QStringLiteral("prn02"), QStringLiteral("No printer is installed: print to a PDF file"));
    request.filter = QStringLiteral("PDF (*.pdf)|*.pdf");
    request.defaultExt = QStringLiteral("pdf");
    request.fileName = (name.isEmpty() ? QStringLiteral("print") : name) + QStringLiteral(".pdf");
    request.confirmOverwrite = true;
    return DialogService().FileDialog(request, file) && !file.isEmpty();
}

void InstallPdfInPlaceOfPrinter()
{
    Printer().PdfInPlaceOfPrinter = ChoosePdfInPlaceOfPrinter;
}

// May be called with no object, since deleting null does nothing. A later GetPRN starts afresh,
// and its stored settings arrive with the next ReadPrintSetup.
void FreePRN()
{
    delete PRN;
    PRN = nullptr;
}

TPRN::~TPRN()
{
    // A job still running is ended first, so that the printer is not left in the middle of a
    // document.
    if (Printer().Printing())
        Printer().EndDoc();
    // The test keeps the destruction of another TPRN from clearing the pointer to the shared one.
    if (PRN == this)
        PRN = nullptr;
}

void TPRN::setPrintType(PRNSetupType t)
{
    PrnSetup = t;
}

// ---- settings -------------------------------------------------------------------------------------------

void ReadPrintSetup()
{
    // Open calls this at the start of each job, so a setting changed in memory must be stored with
    // WritePrintSetup before printing or the stored value replaces it.
    TPRN &p = GetPRN();
    // Piece and Technol go back to their defaults, so fields that no key below fills do not keep
    // older values. LOMark and Trace are filled in place.
    p.Piece = printsetup();
    p.Technol = printsetup();
    const QString &S = PrintSetupSection;
    p.PRNType = RegIni->ReadInteger(S, QStringLiteral("prntype"), 0);
    // The order is left, bottom, top and a fourth number that is not read. A missing or unreadable
    // number counts as 0: "10,5" gives AXL 10, AYD 5 and AYU 0.
    const QStringList frame = RegIni->ReadString(S, QStringLiteral("prnframe"), QStringLiteral("0,0,0,0")).split(u',');
    auto field = [&](int i) -> uint16_t {
        return i < frame.size() ? static_cast<uint16_t>(std::clamp(frame[i].trimmed().toInt(), 0, 65535)) : 0;
    };
    p.AXL = field(0);
    p.AYD = field(1);
    p.AYU = field(2);
    // The printer's own font first, then whatever the settings say of it.
    p.Fnt = TFont::FromQFont(QFont());
    ReadFontSettings(S, p.Fnt);
    // Limited before the narrowing to 16 bits: 70000 becomes 65535, where the bare cast would wrap
    // it to 4464.
    p.PRNAddStringHeight =
        static_cast<uint16_t>(std::clamp(RegIni->ReadInteger(S, QStringLiteral("prnaddheight"), 0), 0, 65535));
    p.PRNLineWidth = RegIni->ReadInteger(S, QStringLiteral("prnlinewidth"), 1);

    printsetup &d = p.Piece;
    d.Scale = ReadScale(QStringLiteral("prnpiecescale"));
    d.Inr = RB(QStringLiteral("prnpieceinr"), false);
    d.InrCut = RB(QStringLiteral("prnpieceinrcut"), false);
    d.sew = RB(QStringLiteral("prnpiecesew"), true);
    d.sewdigit = RB(QStringLiteral("prnpiecesewdigit"), true);
    d.PieceRulNum = RB(QStringLiteral("prnrulnum"), false);
    d.Notch = RB(QStringLiteral("prnpiecenotch"), false);
    d.PieceLen = RB(QStringLiteral("prnpiecelen"), false);
    d.PieceInrLen = RB(QStringLiteral("prnpieceinrlen"), false);
    d.PieceMark = RB(QStringLiteral("prnpiecemarks"), false);
    d.onelist = RB(QStringLiteral("prndetonelist"), false);
    d.FRIgnore = RegIni->ReadString(S, QStringLiteral("frdetignore"), QStringLiteral("1,2,3,4"));
    d.Print = RB(QStringLiteral("pieceprint"), true);

    printsetup &t = p.Technol;
    t.Scale = ReadScale(QStringLiteral("prntechnolscale"));
    t.Notch = RB(QStringLiteral("prntechnolnotch"), false);
    t.TechStretch = RB(QStringLiteral("prntechstretch"), true);
    t.TechShapig = RB(QStringLiteral("prntechshapig"), false);
    t.TechFus = RB(QStringLiteral("prntechfus"), true);
    t.TechText = RB(QStringLiteral("prntechtext"), true);

    printsetup &m = p.LOMark;
    m.Scale = ReadScale(QStringLiteral("prnmarkscale"));
    m.onelist = RB(QStringLiteral("prnonelist"), false);
    m.kare = RB(QStringLiteral("prnkare"), false);
    m.labels = RB(QStringLiteral("prnlabels"), false);
    m.Rotate = RB(QStringLiteral("prnmarkrotate"), true);
    m.Inr = RB(QStringLiteral("prnmarkinr"), false);
    m.InrCut = RB(QStringLiteral("prnmarkinrcut"), true);
    m.Notch = RB(QStringLiteral("prnmarknotch"), false);
    m.sew = RB(QStringLiteral("prnmarksew"), false);
    m.sewdigit = RB(QStringLiteral("prnmarksewdigit"), true);
    m.Id = RB(QStringLiteral("prnmarkid"), false);
    m.IDStr = RegIni->ReadString(S, QStringLiteral("prnmarkidstr"), QStringLiteral("&s"));
    m.idr90 = RB(QStringLiteral("prnmarkidstr90"), false);
    m.Sec = RB(QStringLiteral("prnmarksec"), false);
    m.comps = RB(QStringLiteral("prnmarkcomps"), true);
    m.PieceMark = RB(QStringLiteral("prnmarkpiecemarks"), false);
    m.filltype = RegIni->ReadInteger(S, QStringLiteral("prnmarkfill"), 0);
    m.stchs = RB(QStringLiteral("prnmarkstitchs"), false);
    m.FRIgnore = RegIni->ReadString(S, QStringLiteral("frloignore"), QStringLiteral("1,2,3"));

    printsetup &r = p.Trace;
    r.Scale = ReadScale(QStringLiteral("prntracescale"));
    r.Rotate = RB(QStringLiteral("prntracerotate"), true);
    r.Inr = RB(QStringLiteral("prntraceinr"), false);
    r.InrCut = RB(QStringLiteral("prntraceinrcut"), true);
    r.Notch = RB(QStringLiteral("prntracenotch"), false);
    r.Id = RB(QStringLiteral("prntraceid"), true);
    r.IDStr = RegIni->ReadString(S, QStringLiteral("prntraceidstr"), QStringLiteral("&#i"));
    r.idr90 = RB(QStringLiteral("prntraceidstr90"), false);
    r.Sec = RB(QStringLiteral("prntracesec"), false);
    r.filltype = RegIni->ReadInteger(S, QStringLiteral("prntracefill"), 0);
    r.stchs = RB(QStringLiteral("prntracestitchs"), false);
    r.onelist = RB(QStringLiteral("prntraceonelist"), false);
    // Trace has no key of its own for this list and shares the one of LOMark, which must therefore
    // be read before.
    r.FRIgnore = m.FRIgnore;

    // Open later puts the result of ReadLengthFormat in place of this value.
    p.lf = ReadPrintLengthFormat();
}

// The keys and their order within "prnframe" must match ReadPrintSetup, or a setting is lost on
// the way back. The length format lf is not stored here.
void WritePrintSetup()
{
    TPRN &p = GetPRN();
    const QString &S = PrintSetupSection;
    // Text that ReadScale cannot parse would come back as 0.1.
    auto scale = [](float v) { return FormatFloatTrim(QStringLiteral("0.4"), v); };
    RegIni->WriteInteger(S, QStringLiteral("prntype"), p.PRNType);
    WS(QStringLiteral("prnframe"), QStringLiteral("%1,%2,%3,0").arg(p.AXL).arg(p.AYD).arg(p.AYU));
    WriteFontSettings(S, p.Fnt);
    RegIni->WriteInteger(S, QStringLiteral("prnaddheight"), p.PRNAddStringHeight);
    RegIni->WriteInteger(S, QStringLiteral("prnlinewidth"), p.PRNLineWidth);

    const printsetup &d = p.Piece;
    WS(QStringLiteral("prnpiecescale"), scale(d.Scale));
    WB(QStringLiteral("prnpieceinr"), d.Inr);
    WB(QStringLiteral("prnpieceinrcut"), d.InrCut);
    WB(QStringLiteral("prnpiecesew"), d.sew);
    WB(QStringLiteral("prnpiecesewdigit"), d.sewdigit);
    WB(QStringLiteral("prnrulnum"), d.PieceRulNum);
    WB(QStringLiteral("prnpiecenotch"), d.Notch);
    WB(QStringLiteral("prnpiecelen"), d.PieceLen);
    WB(QStringLiteral("prnpieceinrlen"), d.PieceInrLen);
    WB(QStringLiteral("prnpiecemarks"), d.PieceMark);
    WB(QStringLiteral("prndetonelist"), d.onelist);
    WS(QStringLiteral("frdetignore"), d.FRIgnore);
    WB(QStringLiteral("pieceprint"), d.Print);

    const printsetup &t = p.Technol;
    WS(QStringLiteral("prntechnolscale"), scale(t.Scale));
    WB(QStringLiteral("prntechnolnotch"), t.Notch);
    WB(QStringLiteral("prntechstretch"), t.TechStretch);
    WB(QStringLiteral("prntechshapig"), t.TechShapig);
    WB(QStringLiteral("prntechfus"), t.TechFus);
    WB(QStringLiteral("prntechtext"), t.TechText);

    const printsetup &m = p.LOMark;
    WS(QStringLiteral("prnmarkscale"), scale(m.Scale));
    WB(QStringLiteral("prnonelist"), m.onelist);
    WB(QStringLiteral("prnkare"), m.kare);
    WB(QStringLiteral("prnlabels"), m.labels);
    WB(QStringLiteral("prnmarkrotate"), m.Rotate);
    WB(QStringLiteral("prnmarkinr"), m.Inr);
    WB(QStringLiteral("prnmarkinrcut"), m.InrCut);
    WB(QStringLiteral("prnmarknotch"), m.Notch);
    WB(QStringLiteral("prnmarksew"), m.sew);
    WB(QStringLiteral("prnmarksewdigit"), m.sewdigit);
    WB(QStringLiteral("prnmarkid"), m.Id);
    WS(QStringLiteral("prnmarkidstr"), m.IDStr);
    WB(QStringLiteral("prnmarkidstr90"), m.idr90);
    WB(QStringLiteral("prnmarksec"), m.Sec);
    WB(QStringLiteral("prnmarkcomps"), m.comps);
    WB(QStringLiteral("prnmarkpiecemarks"), m.PieceMark);
    RegIni->WriteInteger(S, QStringLiteral("prnmarkfill"), m.filltype);
    WB(QStringLiteral("prnmarkstitchs"), m.stchs);
    WS(QStringLiteral("frloignore"), m.FRIgnore);

    const printsetup &r = p.Trace;
    WS(QStringLiteral("prntracescale"), scale(r.Scale));
    WB(QStringLiteral("prntracerotate"), r.Rotate);
    WB(QStringLiteral("prntraceinr"), r.Inr);
    WB(QStringLiteral("prntraceinrcut"), r.InrCut);
    WB(QStringLiteral("prntracenotch"), r.Notch);
    WB(QStringLiteral("prntraceid"), r.Id);
    WS(QStringLiteral("prntraceidstr"), r.IDStr);
    WB(QStringLiteral("prntraceidstr90"), r.idr90);
    WB(QStringLiteral("prntracesec"), r.Sec);
    RegIni->WriteInteger(S, QStringLiteral("prntracefill"), r.filltype);
    WB(QStringLiteral("prntracestitchs"), r.stchs);
    WB(QStringLiteral("prntraceonelist"), r.onelist);
}

// ---- print jobs -----------------------------------------------------------------------------------------

TCanvas *TPRN::Canvas() const
{
    // Callers must test for null: the canvas is handed out only while a job is running.
    return Printer().Printing() ? &Printer().Canvas() : nullptr;
}

int32_t TPRN::PrinterPageWidth() const
{
    return Printer().Printing() ? Printer().PageWidth() : 0;
}

int32_t TPRN::PrinterPageHeight() const
{
    return Printer().Printing() ? Printer().PageHeight() : 0;
}

// Starts a job and sets up font, margins and position. After false no job is running and Close is
// not needed.
bool TPRN::Open(const QString &title)
{
    ReadPrintSetup();
    TPrinter &pr = Printer();
    const int32_t count = static_cast<int32_t>(pr.Printers().size());
    // PRNType counts printers from 1, with 0 for index -1. With two printers 0 gives -1, 2 gives
    // 1, and a stale 5 is held at 1; with none both bounds are -1.
    pr.PrinterIndex = std::clamp(PRNType - 1, -1, std::max(-1, count - 1));
    pr.Title = title;
    if (!pr.BeginDoc()) {
        // Three outcomes are told apart: a file that could not be written is named, a user who
        // declined gets no message, and the rest is reported as no printer.
        if (!pr.UnwrittenFile().isEmpty())
            ShowWriteError(pr.UnwrittenFile());
        else if (!pr.Declined())
            ShowWarning(SysMsg(QStringLiteral("prn01"), QStringLiteral("No printer is installed.")));
        return false;
    }
    TCanvas &c = pr.Canvas();
    // Starting from a fresh font drops any height, width or escapement left from earlier use; the
    // settings then fill in the rest.
    c.Font = TCanvasFont();
    c.Font.Name = Fnt.Name;
    c.Font.Size = Fnt.Size;
    c.Font.Color = Fnt.Color;
    c.Font.Bold = Fnt.Style & fsBold;
    c.Font.Italic = Fnt.Style & fsItalic;
    c.Font.Underline = Fnt.Style & fsUnderline;
    c.Font.StrikeOut = Fnt.Style & fsStrikeOut;
    c.Pen.Width = PRNLineWidth;
    // The line height is the font's pixel size plus the extra height, which is thus counted in
    // device pixels and not in millimetres.
    StringHeight = PRNAddStringHeight + c.MakeQFont().pixelSize();
    // An inch is 25.4 mm, so 600 dpi gives about 23.622 pixels per mm. The margins below depend on
    // these two factors.
    PixMMX = static_cast<float>(pr.DpiX()) / 25.4f;
    PixMMY = static_cast<float>(pr.DpiY()) / 25.4f;
    const int32_t pageHeight = pr.PageHeight();
    PXL = RoundProduct(AXL, PixMMX);
    PYU = RoundProduct(AYU, PixMMY);
    PYD = RoundProduct(AYD, PixMMY);
    // PageMaxY is a position counted from the paper's top, PageHeight the height between the
    // margins. With 7000 pixels, a bottom margin of 236 and a top one of 118 they are 6764 and
    // 6646.
    PageMaxY = pageHeight - PYD;
    PageHeight = pageHeight - PYD - PYU;
    PageWidth = pr.PageWidth() - PXL;
    LineOffset = PXL;
    YOffset = PYU;
    PRNScale = 1;
    lf = ReadLengthFormat();
    return true;
}

void TPRN::Close()
{
    Printer().EndDoc();
}

// Position goes back to the left and top margins, so coordinates converted by PRNY before the
// break do not fit the new page.
void TPRN::NewPage()
{
    Printer().NewPage();
    LineOffset = PXL;
    YOffset = PYU;
}

// Call it before drawing a block dy pixels high. A block that just reaches PageMaxY stays; one
// taller than the page still gets a single new page.
void TPRN::CheckNewPage(int32_t dy)
{
    if (YOffset + dy > PageMaxY)
        NewPage();
}

// Does not test for the page end; CheckNewPage has to do that.
void TPRN::SetYOffset(int32_t dy)
{
    YOffset += dy;
}

void TPRN::AddLineoffset(const QString &s)
{
    if (TCanvas *c = Canvas())
        LineOffset += c->TextWidth(s);
}

void TPRN::write(const QString &s)
{
    // The break comes before the text and also resets LineOffset, so a line continued by several
    // calls goes on at the left margin of the new page.
    CheckNewPage(StringHeight);
    TCanvas *c = Canvas();
    if (c && !PlainCells(s)) {
        // The reports printed here are columns padded by blanks: letters the fixed-pitch face lacks are
        // drawn on their cells.
        const QFont font = c->MakeQFont();
        c->TextOut(LineOffset, YOffset, s,
                   FixedPitchFont(font) ? CellSpacings(s, font, c->Device())
                                        : QList<QTextLayout::FormatRange>());
    } else if (c) {
        c->TextOut(LineOffset, YOffset, s);
    }
    AddLineoffset(s);
}

// Moves down without testing the page end, since the next write makes that test itself.
void TPRN::writeln(const QString &s)
{
    write(s);
    YOffset += StringHeight;
    LineOffset = PXL;
}

void TPRN::scalewriteln(const QString &s, float factor)
{
    TCanvas *c = Canvas();
    if (!c) {
        writeln(s);
        return;
    }
    const TCanvasFont font = c->Font;
    const int32_t height = StringHeight;
    // Truncated, not rounded: a pixel size of 41 with factor 1.5 is 61.5 and gives 61.
    c->Font.Height = static_cast<int32_t>(std::trunc(c->MakeQFont().pixelSize() * factor));
    // Must be set before writeln, which uses it both for the page test and for the step down. Font
    // and height are put back afterwards for the lines that follow.
    StringHeight = PRNAddStringHeight + c->MakeQFont().pixelSize();
    writeln(s);
    c->Font = font;
    StringHeight = height;
}

// A length of 100 at scale 0.1 and 23.622 pixels per mm is 236 pixels, to which the left margin
// and XShift are added. LineOffset plays no part.
int32_t TPRN::PRNX(float x) const
{
    return RoundProduct(x, PixMMX, PRNScale) + PXL + XShift;
}

// Counts from the present YOffset, so text written before a drawing pushes it down the page.
int32_t TPRN::PRNY(float y) const
{
    return RoundProduct(y, PixMMY, PRNScale) + YOffset;
}

// With r90 the axes change places: x runs down the page and y across it. LineTO and TextStr do the
// same, so r90 must not change within a figure.
void TPRN::MoveTo(float x, float y)
{
    if (TCanvas *c = Canvas())
        r90 ? c->MoveTo(PRNX(y), PRNY(x)) : c->MoveTo(PRNX(x), PRNY(y));
}

void TPRN::LineTO(float x, float y)
{
    if (TCanvas *c = Canvas())
        r90 ? c->LineTo(PRNX(y), PRNY(x)) : c->LineTo(PRNX(x), PRNY(y));
}

void TPRN::TextStr(const QString &s, float x, float y)
{
    if (TCanvas *c = Canvas())
        r90 ? c->TextOut(PRNX(y), PRNY(x), s) : c->TextOut(PRNX(x), PRNY(y), s);
}

void TPRN::AngleTextOut(const QString &s, float x, float y, float angle)
{
    if (r90) {
        std::swap(x, y);
        angle -= 90;
    }
    // ABSAngleTextOut adds the left margin itself, so the one inside PRNX is taken off here;
    // otherwise it would count twice.
    ABSAngleTextOut(PRNX(x) - PXL, PRNY(y), angle, s);
}

void TPRN::ABSAngleTextOut(int32_t x, int32_t y, float angle, const QString &s)
{
    TCanvas *c = Canvas();
    if (!c)
        return;
    const TCanvasFont font = c->Font;
    // Escapement is in tenths of a degree: 45 degrees become 450.
    c->Font.Escapement = RoundProduct(angle, 10.0f);
    c->TextOut(x + PXL, y + 1, s);
    c->Font = font;
}

QSize TPRN::PRNTextExtent(const QString &s, const TCanvasFont &font, float h, float w) const
{
    // Measures on a canvas of its own at the printer's vertical resolution, 23.622 times 25.4
    // being 600 dpi, so it does not draw on the page. The lower bound of 1 covers a PixMMY of
    // zero.
    TCanvas measure(std::max(1, RoundProduct(PixMMY, 25.4f)));
    measure.Font = font;
    if (h > 0.1f)
        measure.Font.Height = RoundProduct(h, PRNScale);
    if (w > 0.1f)
        measure.Font.Width = RoundProduct(w, PRNScale);
    return measure.TextExtent(s);
}

// Turns the centre found for the label into the corner where the text starts. When no place is
// found it returns early, without the shift.
void TPRN::PRNDetCenter(const DetRec &d, const QString &s, float &x, float &y, float &angle)
{
    if (!DetLabelFinderHook || !DetLabelFinderHook(d, x, y, angle))
        return;
    TCanvasFont font;
    if (TCanvas *c = Canvas())
        font = c->Font;
    const QSize size = PRNTextExtent(s, font, 0, 0);
    // Both products are divisors below, and a stored scale may be zero or less.
    if (PRNScale * PixMMX <= 0 || PRNScale * PixMMY <= 0)
        return;
    // Half the text size, taken back from pixels to drawing units: 236 pixels at 23.622 and scale
    // 0.1 give about 50.
    const double hx = size.width() * 0.5 / (PRNScale * PixMMX);
    const double hy = size.height() * 0.5 / (PRNScale * PixMMY);
    const double a = angle * M_PI / 180.0;
    // The half sizes are turned with the text. At 0 degrees x loses hx and y loses hy; at 90
    // degrees x gains hy and y loses hx.
    x -= static_cast<float>(RoundHalfEven(hx * std::cos(a) - hy * std::sin(a)));
    y -= static_cast<float>(RoundHalfEven(hx * std::sin(a) + hy * std::cos(a)));
}

void TPRN::PrintStringlist(const QString &title, const QStringList &lines)
{
    // The override cursor needs a GUI application. The flag is kept so that setting and restoring
    // stay paired.
    const bool cursor = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // This way does not pass through Open, so the font size is the one in memory and not freshly
    // read.
    if (GoFastReportEnabled()) {
        auto *form = new Tfrrx(this);
        form->SetFontSize(Fnt.Size);
        form->PrintStringlist(lines, title);
        form->show();
        form->close();
        delete form;
    } else if (Open(title)) {
        // The lists printed here are reports laid out in columns padded by blanks: the print font's face only
        // when it is fixed-pitch.
        TCanvas &c = Printer().Canvas();
        c.Font.Name = ColumnTextFont(Fnt.ToQFont()).family();
        // Open measured the line height with the former face, so it is taken again after the
        // change.
        StringHeight = PRNAddStringHeight + c.MakeQFont().pixelSize();
        for (QString line : lines) {
            // Character 12 is a form feed: it starts a new page and is cut off so that it is not
            // printed.
            if (line.startsWith(QChar(12))) {
                line.remove(0, 1);
                NewPage();
            }
            writeln(line);
            CheckNewPage(StringHeight);
        }
        Close();
    }
    if (cursor)
        QApplication::restoreOverrideCursor();
}

// An empty name, a missing file or one that cannot be opened ends the call without a message.
void TPRN::PrintFile(const QString &file, const QString &title)
{
    QFile f(ResolveCase(file));
    if (file.isEmpty() || !f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A closing line break leaves one empty string after the split: "a\nb\n" gives a, b and an
    // empty one, which is dropped. Blank lines before it stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    PrintStringlist(title, lines);
}

void TPRN::SetDetScale(const printsetup &setup, float width, float height, float lines)
{
    // Set before the test below, because PRNY converts with PRNScale.
    PRNScale = setup.Scale;
    if (!setup.onelist || width <= 0.01f || height <= 0.01f || PixMMX <= 0.01f || PixMMY <= 0.01f)
        return;
    // Room for the text lines and one more: 2 gives 3. A half goes to the even number, so 1.5
    // gives 2.
    const int32_t c = static_cast<int32_t>(RoundHalfEven(lines + 1.0));
    // The test looks at the height from the present YOffset, while the fitted scale reckons with a
    // whole page. With 190 by 270 mm free, a piece of 1000 by 2000 gets the smaller of 0.19 and
    // 0.135.
    if (PRNY(height) >= PageHeight - c * StringHeight)
        PRNScale = std::min((static_cast<float>(PrinterPageWidth() - PXL - 1) / PixMMX) / width,
                            (static_cast<float>(PrinterPageHeight() - PYU - PYD - c * StringHeight - 1) / PixMMY) /
                                height);
}

void TPRN::SetMarkScale(const printsetup &setup, float width, float height, float lines)
{
    PRNScale = setup.Scale;
    if (!setup.onelist || width <= 0.01f || height <= 0.01f || PixMMX <= 0.01f || PixMMY <= 0.01f)
        return;
    const int32_t c = static_cast<int32_t>(RoundHalfEven(lines + 1.0));
    const float W = static_cast<float>(PrinterPageWidth() - (PXL + 1)) / PixMMX;
    const float H = static_cast<float>(PrinterPageHeight() - (PYU + PYD + c * StringHeight + 1)) / PixMMY;
    const int32_t limit = PageHeight - c * StringHeight;
    // Rotated, the width runs down the page, so it is set against H. With W 190 and H 270 a marker
    // of 5000 by 1500 gets 0.054 rotated and 0.038 upright.
    if (setup.Rotate) {
        if (!(PRNY(width) < limit && PRNX(height) < PrinterPageWidth()))
            PRNScale = std::min(H / width, W / height);
    } else if (!(PRNY(height) < limit && PRNX(width) < PrinterPageWidth())) {
        PRNScale = std::min(W / width, H / height);
    }
}

void TPRN::PolyColor(const DetRec &d, int32_t colour)
{
    TCanvas *c = Canvas();
    if (!c || d.npoint == 0)
        return;
    std::vector<QPoint> pts;
    pts.reserve(d.npoint);
    // The points are numbered from 1 to npoint.
    for (int32_t i = 1; i <= d.npoint; ++i)
        pts.push_back(r90 ? QPoint(PRNX(d.p[i].y), PRNY(d.p[i].x)) : QPoint(PRNX(d.p[i].x), PRNY(d.p[i].y)));
    BrushKeeper keep(*c);
    c->Brush.Bitmap = QImage();
    c->Brush.Style = TBrushStyle::bsSolid;
    c->Brush.Color = colour;
    c->Polygon(pts);
}

// Returns the former style so that the caller can put it back; without a job that is psSolid and
// nothing changes.
TPenStyle TPRN::SetPenStyle(TPenStyle style)
{
    TCanvas *c = Canvas();
    if (!c)
        return TPenStyle::psSolid;
    const TPenStyle old = c->Pen.Style;
    c->Pen.Style = style;
    return old;
}

// Draws one section by the kind held in its first point, with the scale, position and rotation of
// the GetPRN object. Kinds not handled here draw nothing.
void PrintDetSection(detsection &s, float height)
{
    TPRN &p = GetPRN();
    TCanvas *c = p.Canvas();
    if (!c || s.npoint == 0)
        return;
    const int32_t kind = s.p[1].at;
    // Section heights grow upwards and page positions downwards, so y is mirrored: with a height
    // of 500, 120 becomes 380.
    auto y = [&](int32_t i) { return height - s.p[i].y; };
    if (kind == atLineMark) {
        if (s.npoint >= 2) {
            p.MoveTo(s.p[1].x, y(1));
            p.LineTO(s.p[2].x, y(2));
        }
    } else if (kind == -14) {
        p.MoveTo(s.p[1].x, y(1));
        for (int32_t i = 2; i <= s.npoint; ++i)
            p.LineTO(s.p[i].x, y(i));
    } else if (kind >= 1 && kind <= MaxDetMarks) {
        // Here the kind is itself the index of the mark, which the range test above keeps within 1
        // to MaxDetMarks.
        const detmark &m = s.mark[kind];
        if (m.tp == 0) {
            // The angle is stored in hundredths of a degree: 4500 gives 45.
            p.AngleTextOut(m.name, s.p[1].x, y(1), s.p[1].ax * 0.01f);
        } else if (m.tp == 2 && IsSectionClosed(s)) {
            // The pixel points are written into the section's own v and vpoint, which is why it is
            // not passed as const. They are converted without regard to r90.
            for (int32_t i = 1; i <= s.npoint; ++i)
                s.v[i] = QPoint(p.PRNX(s.p[i].x), p.PRNY(y(i)));
            s.vpoint = s.npoint;
            BrushKeeper keep(*c);
            c->Brush.Bitmap = QImage();
            // Fill 0 paints white and so covers what was drawn beneath. Other values are held
            // within 1 to 6, so 9 is drawn as 6.
            if (m.ftx == 0) {
                c->Brush.Style = TBrushStyle::bsSolid;
                c->Brush.Color = clWhite;
            } else {
                c->Brush.Style = FillTypeToBrushStyle(std::clamp<int32_t>(m.ftx, 1, 6));
                c->Brush.Color = clBlack;
            }
            c->Polygon(std::span<const QPoint>(&s.v[1], s.npoint));
        }
    }
}
