// The scripted dialog service of the tests: records every box, answers from a queue, fails on the unexpected.
#pragma once

#include "p_dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <utility>
#include <vector>

class ScriptedDialogs final : public TDialogService
{
public:
    struct Box {
        TMsgKind kind;
        QString caption;
        QString text;
        TMsgButton defaultButton;
        TMsgIcon icon;
        TMsgButton answer;
    };

    // The next box must be of this kind (and hold the text, when one is given); it is answered so.
    void ExpectBox(TMsgKind kind, TMsgButton answer = TMsgButton::Ok, const QString &textPart = QString());
    // The next file or folder dialog answers with this path; an empty path means the user cancelled.
    // filterIndex, when above 0, is the filter the user ends with (for a dialog that asks for it).
    void ExpectFile(const QString &path, int32_t filterIndex = 0);
    void ExpectFolder(const QString &path);
    void ExpectColor(bool chosen, int32_t color = 0);
    void ExpectFont(bool chosen, const QFont &font = QFont());

    // Every box shown so far, in order.
    const std::vector<Box> &Boxes() const { return boxes_; }
    const std::vector<TFileDialogRequest> &FileRequests() const { return fileRequests_; }
    int QuitRequests() const { return quitRequests_; }
    // Fails the current test for every expectation that no dialog used.
    void CheckAllUsed();

    TMsgButton MessageBox(const TMsgBoxRequest &request) override;
    bool FileDialog(const TFileDialogRequest &request, QString &fileName) override;
    bool FolderDialog(const QString &title, const QString &startDir, QString &folder) override;
    bool ColorDialog(int32_t &color) override;
    bool CustomColorDialog(int32_t &color, const QStringList &customColors) override;
    // The custom colours the last colour dialog was given; the colour it opened with.
    const QStringList &CustomColors() const { return customColors_; }
    int32_t ColorShown() const { return colorShown_; }
    bool FontDialog(QFont &font) override;
    void RequestQuit() override;

private:
    struct Expected {
        TMsgKind kind;
        TMsgButton answer;
        QString textPart;
    };
    struct ColorAnswer {
        bool chosen;
        int32_t color;
    };
    struct FontAnswer {
        bool chosen;
        QFont font;
    };
    std::deque<Expected> boxQueue_;
    std::deque<QString> folderQueue_;
    std::deque<std::pair<QString, int32_t>> fileQueue_;
    std::deque<ColorAnswer> colorQueue_;
    std::deque<FontAnswer> fontQueue_;
    std::vector<Box> boxes_;
    std::vector<TFileDialogRequest> fileRequests_;
    QStringList customColors_;
    int32_t colorShown_ = -1;
    int quitRequests_ = 0;
};

// Answers every box with OK and counts them: for loops over many damaged files, where which box comes is not
// the point, only that nothing crashes. Other dialogs answer as cancelled.
class TCountedBoxes final : public TDialogService
{
public:
    int boxes = 0;
    TMsgButton MessageBox(const TMsgBoxRequest &) override
    {
        ++boxes;
        return TMsgButton::Ok;
    }
    bool FileDialog(const TFileDialogRequest &, QString &) override { return false; }
    bool FolderDialog(const QString &, const QString &, QString &) override { return false; }
    bool ColorDialog(int32_t &) override { return false; }
    bool FontDialog(QFont &) override { return false; }
    void RequestQuit() override {}
};
