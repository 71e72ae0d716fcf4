// The model view settings dialog: steps, grid, what the model windows draw, point sizes, the length format,
// the undo depth, the list files and the import and export conversions, saved to and loaded from a settings
// file (pattern views).
#pragma once

#include "v_setup.h"

#include <QStringList>

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TNumberEdit;

// The picture of the cut arrow; a double click opens the colour scheme.
class TCutSample : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QImage image;
    std::function<void()> OnDoubleClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class TMSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TMSetup(QWidget *parent = nullptr);

    modsetup s;             // as read when the dialog was shown
    bool viewmodel = false; // shown by the model viewer
    QString section;        // the view section of this showing

    void ControlsToSetup(modsetup &r);
    void SetupToControls(const modsetup &r);
    void DrawCutSample();

    void FormActivate();
    void OKClick();
    void CancelClick();
    void SaveClick();
    void LoadClick();
    void FontClick();
    void DxfClick();
    void MoreClick();
    void SampleDoubleClick();
    void ListFileClick(QLineEdit *box);

    QMenu *TemplateMenu;

protected:
    void showEvent(QShowEvent *event) override;
    // Escape closes as Cancel does.
    void reject() override;

private:
    struct BoolBinding {
        QCheckBox *box;
        bool &(*field)(modsetup &);
    };
    QCheckBox *Check(QWidget *owner, const char *name, const QString &text, bool &(*field)(modsetup &));
    void ApplyAstm();
    void ShowFontHint();

    std::vector<BoolBinding> bools;
    // What the controls showed once the dialog was shown: an OK that finds them so stores nothing.
    QStringList shownValues_;
    // The dialog's sections of the settings store as they were when it was shown, which Cancel puts back.
    std::vector<TStoredSection> shownStore_;
    QTabWidget *PageControl1;
    QWidget *TabWrite;
    QLineEdit *ArrowSt, *SmArrowSt, *CompList, *DetList;
    TNumberEdit *AngleSt, *SmAngleSt;
    QLineEdit *ScrWidth, *ScrHeight, *AddFrame, *GridX, *GridY;
    TNumberEdit *UndoDepth;
    // The screen's size as the boxes show it while the settings take it from the device (stored 0); empty when
    // a size is stored.
    QString deviceWidthText_, deviceHeightText_;
    QLabel *ScreenInfo;
    QCheckBox *Torva2D, *ConstrBox, *LongConstBox, *OriBox, *TolrBox, *MarkBox, *PrintBox, *AnnotBox;
    QLineEdit *AnnotEdit, *LenFormat;
    QComboBox *LenUnit;
    QPushButton *FontBtn, *MoreBtn;
    TNumberEdit *PntPix, *LinePix, *IntPntPix;
    QCheckBox *FirstPntBox, *CutArrowBox;
    TCutSample *CutSample;
    QCheckBox *FiltrBox, *CheckRulBox, *ConvSewBox;
    QLineEdit *FiltrEdit, *ImpDxfExt, *ImpRulExt;
    TNumberEdit *ConvMult;
    QLabel *FiltrPicture;
    QRadioButton *ImpSew[3];
    QLineEdit *ExpDxfExt, *ExpRulExt;
    TNumberEdit *NameLen, *MaxRulAng;
    QLabel *NameLenLabel;
    QCheckBox *TestRulBox, *ExpSewBox, *ExpInrBox, *LabelsBox, *AstmBox;
    QComboBox *ExpSewChoice;
};

// The one model view settings dialog of the program, made on first use.
TMSetup &MSetup();
