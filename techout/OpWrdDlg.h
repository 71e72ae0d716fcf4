// The word-processor export of the technology and of one instruction card, and its settings dialog: page,
// column widths and the four fonts (technology reports, printing and exports).
#pragma once

#include "d_regini.h"
#include "dt_root.h"
#include "dt_time.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Обычный", or the style words of the bits present without separators.
QString WordStyleText(uint8_t style);
// The seven indicators of the labour scheme's title page from the product's time T (seconds), the shift S
// (seconds), the workers W and the cost. The time shows as the totals show it in seconds; the takt and the
// outputs come from its seconds.
QString WordIndicatorsText(const TTimeTotal &t, double s, int32_t w, double cost);
QString WordIndicatorsText(double t, double s, int32_t w, double cost);

// Writes the open technology into a new document and hands it to the desktop; false when nothing was written
// (no line, or neither the sequence nor the thread consumption switched on).
bool ExportTechToWord();
// The instruction card of op, with the temporary picture of the work folder when op has a picture name.
bool ExportCardToWord(const Op &op);

class TExportMSWord : public QDialog
{
    Q_OBJECT
public:
    explicit TExportMSWord(QWidget *owner = nullptr);

    // Opened from the instruction card: OK stores the settings and exports nothing, the card writes its own
    // document.
    bool OneOperation = false;
    int32_t PendingPaperWidth = 0;

    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    std::array<QLineEdit *, 19> Edits{}; // Edit2..Edit18 at their numbers
    QPushButton *InfoBtn = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    std::array<QLabel *, 4> FontLabels{};
    std::array<QPushButton *, 4> FontButtons{};

    void FormActivate();
    void PaperWidthEdited();
    void WidthEdited(int32_t edit);
    void FontClick(int32_t panel);
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;

    void reject() override;

private:
    void ShowFonts();
    bool filling_ = false;
    // The Word settings as they were at activation: Cancel puts them back, and an OK that changed none of them
    // stores nothing.
    struct TWordSettings {
        std::array<TFont, 4> Fonts;
        int32_t PageOrient = 0;
        int32_t PaperWidth = 0;
        std::array<int32_t, 19> Widths{};
        bool operator==(const TWordSettings &) const = default;
    };
    static TWordSettings CurrentSettings();
    static void PutBack(const TWordSettings &s);
    TWordSettings saved_;
};

TExportMSWord &ExportMSWordDialog(QWidget *owner = nullptr);
// The dialog for the whole technology (one-operation flag cleared) or for the card (set).
int32_t ExecExportMSWord(QWidget *owner, bool oneOperation);
