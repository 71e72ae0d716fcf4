// The plotting settings dialog: the plot parameters of the current plotter on nine pages, with a Cancel that
// restores them, plotter configuration files, and the ways to the connection, calibration, grade-colour and
// plot-font dialogs (markers, plotting and cutting).
#pragma once

#include "cplt_rules.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The control tables: each row ties one control to one plot parameter; filling and taking back run over
// them. Controls whose rule is more than one parameter in one box are handled beside the tables.
enum class TPlotCtlKind : uint8_t {
    Check,       // a check box: the Boolean
    CheckActive, // a check box stored "checked and enabled"
    Length,      // mm shown in the current unit, limited to lo..hi
    LengthX100,  // a length held in hundredths of a mm
    LengthRound, // a length taken to the nearest whole mm
    Integer,     // whole number lo..hi; hi below 0 means the model's pen count
    IntegerOrZero, // as Integer, stored 0 while the box is not enabled
    NumberX100,  // a plain number (no unit), held times 100
    Text,        // as typed
    TextTrim     // trimmed when taken back
};
struct TPlotControl {
    const char *name;
    TPlotCtlKind kind;
    float lo, hi;
    double (*getN)();
    void (*setN)(double);
    bool (*getB)();
    void (*setB)(bool);
    QString (*getT)();
    void (*setT)(const QString &);
};
// The rows of every page, in page order.
const std::vector<TPlotControl> &PlotControlTable();

class Tcpltf3 : public QDialog
{
    Q_OBJECT
public:
    explicit Tcpltf3(QWidget *parent = nullptr);
    ~Tcpltf3() override;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet6 = nullptr, *TabDet = nullptr, *TabMark = nullptr,
            *TabSheet4 = nullptr, *TabSheet5 = nullptr, *TabSheet7 = nullptr, *TabSheet8 = nullptr,
            *TabSheet9 = nullptr;
    QTableWidget *StringGrid1 = nullptr, *StringGrid2 = nullptr;
    QWidget *Panel4 = nullptr, *Panel3 = nullptr; // length formats of the Markers and Screen pages
    QMenu *PopupMenu1 = nullptr;
    bool recursiv = false;

    // A control by its name; nullptr when the dialog has none of that name.
    template <class T> T *Ctl(const QString &name) const { return qobject_cast<T *>(controls_.value(name)); }
    QWidget *Ctl(const QString &name) const { return controls_.value(name); }

    // The control states the rules work on, and back into the window.
    TPlotFormState CaptureState() const;
    void ApplyState(const TPlotFormState &s);

    void FormShow();
    void FillPlotSettingsControls();
    void ReadPlotSettingsControls();
    void StorePlotSettings();
    void TranslatePlotSettingsCaptions();
    QString PlotSettingsCaption() const;
    void Button1Click(); // OK of every page
    void Button9Click(); // Cancel of every page
    void Button27Click();
    void BitBtn8Click();
    void Button14Click();
    void Button18Click();
    void Button26Click();
    void Button7Click(); // and Button24
    void m1Click(const QAction *item);
    void Button15Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void BitBtn7Click();
    void ListLoadClick(QTableWidget *grid);
    void ListSaveClick(QTableWidget *grid);

    // Esc and the window's close are the Cancel of every page.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Build();
    template <class T> T *Add(T *w, const char *name);
    void RunRule(void (*rule)(TPlotFormState &));
    void ShowColors();
    void UpdatePenLabels();
    void ShowPensAsTaken();
    QStringList GridRows(QTableWidget *grid) const;
    void SetGridRows(QTableWidget *grid, const QStringList &rows);

    QMap<QString, QWidget *> controls_;
    int32_t vnotch_ = 1;
    QString configDir_;
    // What the controls showed when they were filled from the stored parameters, and the output folder's
    // text among them: an OK that finds them so stores nothing and asks about no folder.
    QStringList shownValues_;
    QString shownFolder_;
    // Parameters loaded from a configuration file are stored by the next OK, whatever the controls show.
    bool loadedFromFile_ = false;
};

// The one settings dialog: created by the first opener, freed by the plotter chooser.
extern QPointer<Tcpltf3> cpltf3;
// The settings button of the output dialog and the plotter chooser: shows the dialog for CurrentPlotter,
// with the page of that name ("TabDet", "TabMark") active when given. The modal result (1 OK, 2 Cancel).
int32_t ShowPlotSettings(const QString &page = QString());
void FreePlotSettings();

// Whether "Очистить папку" may act on folder: an existing absolute folder that is no root, not the home
// folder and not the work folder.
bool PlotFolderClearable(const QString &folder);
// What "Очистить папку" could not do: the file or folder and the system's error number, 0 for a folder it
// must not empty (a root, the home or the work folder).
struct TClearFailure {
    QString name;
    int32_t error = 0;
};
// Deletes the files of the folder, removes it and creates it again; false when refused (nothing touched) or
// when a file could not be deleted or the folder made again, as `failure` then says.
bool ClearPlotFolder(const QString &folder, TClearFailure *failure = nullptr);
// The box's text for a failure: the file or folder named, and the cause on a line of its own.
QString ClearFailureText(const TClearFailure &failure, bool refused);
// The radio-button group of a page as an item index (-1 when none is checked).
int32_t RadioGroupIndex(const QGroupBox *group);
void SetRadioGroupIndex(QGroupBox *group, int32_t index);
