// The settings of the viewer's DXF export: scale, folder, segment lengths and seams (pattern views and model
// viewer).
#pragma once

#include "v_viewdxf.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

class Tcfmod64 : public QDialog
{
    Q_OBJECT
public:
    explicit Tcfmod64(QWidget *parent = nullptr);
    // scale, scaleid, outdir, Len and sew as the dialog leaves them.
    TDXFExportParams p;

    // Fills the controls from the settings (done when the dialog is shown).
    void FormShow();
    void ScaleChange();
    void FolderClick();
    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QCheckBox *CheckBox1, *CheckBox2;
};
