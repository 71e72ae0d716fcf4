// The open technology's model reference on a fresh home with a second model, SKIRT02, beside the sample, and
// the main window's commands and dialogs that choose a model, a technology and a size, as a user works them.
#pragma once

#include "sample_fixture.h"

#include "OperDlgN.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_model.h"
#include "d_modsel.h"
#include "f_fsize.h"
#include "f_model.h"
#include "f_oplen.h"
#include "f_tech.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

inline const QString Second = QStringLiteral("SKIRT02");

// Runs the action once the next modal loop has started, on the dialog it shows.
inline void WhenModal(std::function<void(QDialog &)> action)
{
    QTimer::singleShot(0, [action = std::move(action)] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        action(*dlg);
    });
}

// Clicks a button of a dialog; one that cannot be clicked fails the test and closes the dialog, so that the
// modal loop ends.
inline void Click(QDialog &dlg, const char *name)
{
    auto *button = dlg.findChild<QPushButton *>(QLatin1String(name));
    if (button && button->isEnabled()) {
        button->click();
        return;
    }
    ADD_FAILURE() << name << " cannot be clicked";
    dlg.reject();
}

// The row of a model list that shows the model.
inline int32_t ModelRow(const QListWidget *list, const QString &name)
{
    for (int32_t i = 0; i < list->count(); ++i)
        if (ModelNameOfEntry(list->item(i)->text()) == name)
            return i;
    ADD_FAILURE() << "no model " << name.toStdString();
    return -1;
}

// A reference as a file holds it: the size's number and name in the reference, and in a technology's header.
struct TStoredSize {
    int32_t csize = 0;
    QString csname;
    int32_t headerNumber = 0;
    QString headerName;
};

class ModelReferenceTest : public SamplePatternTest
{
protected:
    void SetUp() override
    {
        SamplePatternTest::SetUp();
        InstallEditorWindows();
        InstallViewWindows();
    }

    // A fresh home, with SKIRT02 beside the sample: the sample's model record (base size 3), its sizes named
    // by the pattern from the chest girth 44 to 52 (44-176 to 52-176); it has no pieces and no technologies.
    void FreshHome(const QString &sizeNames = u"%1-176"_s)
    {
        QDir(Work()).removeRecursively();
        LayOutDefaultData();
        ForgetDamagedFiles();
        auto model = std::make_unique<ModelRec>();
        InitModelRec(*model, false);
        InitDlgProcessor(model->dp);
        SetModelBase(model->dp, 0);
        model->dp.cm.name = u"SKIRT01"_s;
        modelnamer namer = model->dp.cm;
        ASSERT_TRUE(LoadModel(*model, namer, true));
        model->dp.cm.name = Second;
        model->ndet = 0;
        for (int32_t s = 1; s <= model->sz.nsizes; ++s)
            model->sz.sizedef[std::size_t(s)] = sizeNames.arg(42 + 2 * s);
        ASSERT_TRUE(QDir().mkpath(MakeModelFolder(model->dp.cm)));
        ASSERT_TRUE(SaveModelRec(*model));
    }

    TdTech &Start()
    {
        TdTech &w = Open();
        w.show();
        QCoreApplication::processEvents();
        return w;
    }

    // "Выход"; a changed technology brings the question, answered No.
    void Exit()
    {
        if (TechModified && CurOps->NumberOpers > 0)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
        Act("ToolButton21")->trigger();
        ASSERT_FALSE(Win->isVisible());
        Dialogs().CheckAllUsed();
        Win.reset();
    }

    // The Read dialog, once its loop runs: the model taken in its list, technology k chosen, OK.
    static void ChooseStored(const QString &model, int32_t k)
    {
        WhenModal([model, k](QDialog &dlg) {
            auto *models = dlg.findChild<QListWidget *>(u"ListBox1"_s);
            auto *techs = dlg.findChild<QListWidget *>(u"ListBox2"_s);
            const QList<QListWidgetItem *> chosen = models->selectedItems();
            if (chosen.isEmpty() || ModelNameOfEntry(chosen.first()->text()) != model) {
                const int32_t row = ModelRow(models, model);
                models->setCurrentRow(row);
                emit models->itemClicked(models->item(row));
            }
            const QList<QListWidgetItem *> items = techs->findItems(QString::number(k), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            techs->setCurrentItem(items[0]);
            emit techs->itemClicked(items[0]);
            Click(dlg, "BitBtn1");
        });
    }

    void ReadTech(const QString &model, int32_t k)
    {
        ChooseStored(model, k);
        Act("ReadItem")->trigger();
    }

    void WriteAs(int32_t k)
    {
        WhenModal([k](QDialog &dlg) {
            dlg.findChild<QComboBox *>(u"ComboBox3"_s)->setEditText(QString::number(k));
            Click(dlg, "BitBtn1");
        });
        Act("WriteItem")->trigger();
    }

    void ExportTo(const QString &file)
    {
        Dialogs().ExpectFile(file, 1);
        Act("ExportItem")->trigger();
    }

    void Import(const QString &file)
    {
        Dialogs().ExpectFile(file);
        Act("ImportItem")->trigger();
    }

    // "Запись" into another model as technology k: the model taken in the dialog's list, Yes to the question
    // that names it.
    void WriteInto(const QString &model, int32_t k)
    {
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, ColonText(TechMsg(u"T987"_s)) + model);
        WhenModal([model, k](QDialog &dlg) {
            auto *models = dlg.findChild<QListWidget *>(u"ListBox1"_s);
            const int32_t row = ModelRow(models, model);
            models->setCurrentRow(row);
            emit models->itemClicked(models->item(row));
            dlg.findChild<QComboBox *>(u"ComboBox3"_s)->setEditText(QString::number(k));
            Click(dlg, "BitBtn1");
        });
        Act("WriteItem")->trigger();
    }

    // What "Чтение" and "Новая последовательность" open on, each then cancelled: the model highlighted, the
    // technologies listed and the one chosen with the size its header names, whether OK can be pressed, and
    // what OK then does (the dialog left open, or closed).
    struct TOpenedOn {
        QString readModel;
        QStringList readNumbers;
        QString readNumber;
        QString readSize;
        bool readOk = false;
        QString newModel;
    };
    TOpenedOn OpenedOn()
    {
        TOpenedOn o;
        const bool ask = TechModified && CurOps->NumberOpers > 0;
        if (ask)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
        WhenModal([&o](QDialog &dlg) {
            const auto *models = dlg.findChild<QListWidget *>(u"ListBox1"_s);
            const auto *techs = dlg.findChild<QListWidget *>(u"ListBox2"_s);
            const QList<QListWidgetItem *> model = models->selectedItems();
            o.readModel = model.isEmpty() ? QString() : ModelNameOfEntry(model.first()->text());
            for (int32_t i = 0; i < techs->count(); ++i)
                o.readNumbers << techs->item(i)->text().trimmed();
            const QList<QListWidgetItem *> tech = techs->selectedItems();
            o.readNumber = tech.isEmpty() ? QString() : tech.first()->text().trimmed();
            o.readSize = dlg.findChild<QLabel *>(u"Label5"_s)->text();
            o.readOk = dlg.findChild<QPushButton *>(u"BitBtn1"_s)->isEnabled();
            Click(dlg, "BitBtn2");
        });
        Act("ReadItem")->trigger();
        if (ask)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
        QTimer::singleShot(0, [&o] {
            TFModel &f = FModel();
            const QList<QListWidgetItem *> m = f.ListBox1->selectedItems();
            o.newModel = m.isEmpty() ? QString() : ModelNameOfEntry(m.first()->text());
            f.reject();
        });
        Act("ToolButton17")->trigger();
        return o;
    }

    // The model choice a file holds.
    static std::unique_ptr<dlgprocessor> Choice(const QString &file)
    {
        auto dp = std::make_unique<dlgprocessor>();
        InitDlgProcessor(*dp);
        TDataTextReader in;
        EXPECT_TRUE(in.Open(file)) << file.toStdString();
        EXPECT_TRUE(ReadDlgProcessor(in, *dp)) << file.toStdString();
        return dp;
    }

    // "techdp.dat" chooses model, technology and size by name, and that size alone in its size list.
    void ExpectChoice(const QString &model, int32_t number, int32_t size, const QString &sizeName)
    {
        const auto dp = Choice(Work() + u"techdp.dat"_s);
        EXPECT_EQ(dp->cm.name, model);
        EXPECT_EQ(dp->cloun, number);
        EXPECT_EQ(dp->csize, size);
        EXPECT_EQ(dp->cm.csname, sizeName);
        for (int32_t s = 1; s <= dp->maxsize; ++s)
            EXPECT_EQ(dp->usesize[std::size_t(s)], s == size) << "size list, size " << s;
    }

    // "Размер" of the main window: the size of that name.
    void ChooseSize(const QString &name)
    {
        QTimer::singleShot(0, [name] {
            TFSize &chooser = SizeChooser();
            const auto items = chooser.ListBox1->findItems(name, Qt::MatchContains);
            ASSERT_EQ(items.size(), 1);
            chooser.ListBox1->setCurrentItem(items[0]);
            chooser.Button1->click();
        });
        Act("SizeItem")->trigger();
    }

    // "Изделие": another model.
    void ChooseModel(const QString &name)
    {
        QTimer::singleShot(0, [name] {
            TFModel &f = FModel();
            f.ListBox1Click(ModelRow(f.ListBox1, name));
            f.Button1Click();
        });
        Act("ModelItem")->trigger();
    }

    // "Новая последовательность" on that model.
    void NewOn(const QString &name)
    {
        QTimer::singleShot(0, [name] {
            TFModel &f = FModel();
            f.ListBox1Click(ModelRow(f.ListBox1, name));
            f.Button1Click();
        });
        Act("ToolButton17")->trigger();
    }

    // The size of that name chosen in the marking window, which "Задать" and "Длины участков" open from the
    // side seams' operation; the table and the operation dialog are then cancelled.
    void MarkingSize(const QString &name)
    {
        int32_t index = 0;
        for (int32_t i = 1; i <= CurOps->NumberOpers && index == 0; ++i)
            if (CurOps->o[size_t(i)].OpName == u"Стачать боковые швы"_s)
                index = i;
        ASSERT_GT(index, 0);
        Win->SelectRowInView(index);
        QTimer::singleShot(0, [this, name] {
            TOpDlg &dlg = OperationDialog(dtech);
            QTimer::singleShot(0, [this, name] {
                TOpLenDialogx &table = OpLenDialogx();
                QTimer::singleShot(0, [this, name] {
                    Tftech &f = FTech();
                    QTimer::singleShot(0, [name] {
                        TFSize &chooser = SizeChooser();
                        const auto items = chooser.ListBox1->findItems(name, Qt::MatchContains);
                        ASSERT_EQ(items.size(), 1);
                        chooser.ListBox1->setCurrentItem(items[0]);
                        chooser.Button1->click();
                    });
                    f.Tool(17)->trigger();
                    // The marking is unchanged: the lengths are taken on Yes to the question.
                    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
                    f.Button(24)->click();
                });
                table.BitBtn3->click();
                table.BitBtn2->click();
            });
            dlg.findChild<QPushButton *>(u"SeamBtn"_s)->click();
            dlg.findChild<QPushButton *>(u"CancelBtn"_s)->click();
        });
        QTest::keyClick(Win->MainTech, Qt::Key_Return);
    }

    // A choice has no header: its reference stands for one.
    static TStoredSize StoredChoice(const QString &file)
    {
        TDataTextReader in;
        EXPECT_TRUE(in.Open(file)) << file.toStdString();
        auto dp = std::make_unique<dlgprocessor>();
        InitDlgProcessor(*dp);
        EXPECT_TRUE(ReadDlgProcessor(in, *dp)) << file.toStdString();
        return {dp->csize, dp->cm.csname, dp->csize, dp->cm.csname};
    }

    static TStoredSize StoredTech(const QString &file)
    {
        auto doc = std::make_unique<Ops>();
        ClearTechDoc(*doc);
        EXPECT_TRUE(LoadTechFile(file, *doc, false, false)) << file.toStdString();
        const dlgprocessor &dp = doc->CurMod->dp;
        return {dp.csize, dp.cm.csname, doc->ThrSize.SNumber, TrimStr(doc->ThrSize.SName)};
    }

    // The size name the model choice holds is the name its model gives its size.
    static void ExpectChoiceNamesItsSize(const QString &file)
    {
        TDataTextReader in;
        ASSERT_TRUE(in.Open(file)) << file.toStdString();
        auto dp = std::make_unique<dlgprocessor>();
        InitDlgProcessor(*dp);
        ASSERT_TRUE(ReadDlgProcessor(in, *dp)) << file.toStdString();
        auto model = std::make_unique<ModelRec>();
        InitModelRec(*model, false);
        modelnamer namer = dp->cm;
        ASSERT_TRUE(LoadModel(*model, namer, false)) << namer.name.toStdString();
        EXPECT_EQ(dp->cm.csname, GetSizeDefName(model->sz, dp->csize)) << "size " << dp->csize;
    }

    static void ExpectSize(const TStoredSize &got, int32_t size, const QString &name, const char *file)
    {
        SCOPED_TRACE(file);
        EXPECT_EQ(got.csize, size);
        EXPECT_EQ(got.csname, name);
        EXPECT_EQ(got.headerNumber, size);
        EXPECT_EQ(got.headerName, name);
    }
};
