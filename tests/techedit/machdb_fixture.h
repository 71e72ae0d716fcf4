// Fixture of the equipment suites: the operation dialog's ground with a depository for the thread file, and
// helpers that write and read back the machine, device and thread files.
#pragma once

#include "nodedb_fixture.h"

#include "dt_mashdb.h"

#include <QListWidget>

#include <initializer_list>
#include <memory>

// Lets a test lay down machine, device and thread files, drive a dialog over them and compare the
// result on disk. Yarn and Machine build records with predictable values, and the Write helpers
// store them. WriteMachines also loads its file into MachDB, while WriteDevices leaves AddMachDB
// as it was, so a test that needs the devices in memory has to load them. StoredNames goes back to
// the file instead of the lists in memory; Items, Selected and Type read and work the dialog's
// controls.
class MachDBTest : public NodeDBTest
{
protected:
    void SetUp() override
    {
        NodeDBTest::SetUp();
        DepositoryDir = Work() + u"DEPOSITORY/"_s;
        QDir().mkpath(DepositoryDir);
        // Both lists are program-wide and would carry machines from one test into the next within
        // the same process.
        ClearMachList(MachDB, MachDBCount);
        ClearMachList(AddMachDB, AddMachDBCount);
    }

    static YarnR Yarn(const QString &tex, float weight, int32_t rgb = 0)
    {
        YarnR y;
        y.Tex = tex;
        y.Weight = weight;
        y.color = rgb;
        // The colour name follows from the thread name: Yarn("40", 1) has the colour name "c40".
        y.colorname = u"c"_s + tex;
        return y;
    }
    static MashData Machine(const QString &name, float needle = 0, float looper = 0, float spreader = 0)
    {
        MashData m;
        ClearMashData(m);
        m.NameMachine = name;
        m.koef = {needle, looper, spreader};
        m.Speed = 2000;
        m.TypeWorkNum = 2;
        m.MachSpdInfo = name + u" speed"_s;
        return m;
    }
    static void WriteThreads(std::initializer_list<YarnR> yarns)
    {
        auto threads = std::make_unique<Threads>();
        // Threads fill from index 0 and the count grows after each store: two yarns land in 0 and
        // 1 and leave NumYarnData at 2.
        for (const YarnR &y : yarns)
            threads->YarnData[std::size_t(threads->NumYarnData++)] = y;
        ASSERT_TRUE(WriteThreadsFile(GetThreadFileName(), *threads));
    }
    // The machine file with these machines, read into MachDB.
    static void WriteMachines(std::initializer_list<MashData> machines)
    {
        Mchns table;
        int32_t n = 0;
        // Machines fill from index 1, so n is raised before the store and ends as both the last
        // index and the count.
        for (const MashData &m : machines)
            table.Edit(std::size_t(++n)) = m;
        ASSERT_TRUE(WriteMachDBFile(GetMachDBFileName(), n, table));
        ASSERT_TRUE(LoadMachDB());
    }
    static void WriteDevices(std::initializer_list<QString> names)
    {
        Mchns table;
        int32_t n = 0;
        for (const QString &name : names) {
            MashData &m = table.Edit(std::size_t(++n));
            ClearMashData(m);
            m.NameMachine = name;
            m.Comment = name + u" comment"_s;
        }
        ASSERT_TRUE(WriteMachDBFile(GetAddMachDBFileName(), n, table));
    }
    // The entries of a machine or device file by name; empty when the file cannot be read.
    static QStringList StoredNames(const QString &file, std::unique_ptr<Mchns> *table = nullptr)
    {
        auto read = std::make_unique<Mchns>();
        int32_t n = 0;
        QStringList names;
        if (ReadMachDBFile(file, n, *read))
            for (int32_t i = 1; i <= n; ++i)
                names << (*read)[std::size_t(i)].NameMachine;
        // The table is handed over even when the read failed; an empty name list does not tell a
        // failed read from a file without entries.
        if (table)
            *table = std::move(read);
        return names;
    }
    static QStringList Items(QWidget &w, const char *name)
    {
        QStringList items;
        auto *list = Find<QListWidget>(w, name);
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    static QString Selected(QWidget &w, const char *name)
    {
        QListWidgetItem *item = Find<QListWidget>(w, name)->currentItem();
        return item ? item->text() : QString();
    }
    static void Type(QWidget &w, const char *name, const QString &text)
    {
        auto *edit = Find<QLineEdit>(w, name);
        edit->setText(text);
        // Qt's setText does not emit textEdited, which is kept for typing by the user, so the
        // signal is sent by hand to reach the handlers connected to it.
        emit edit->textEdited(text);
    }
};
