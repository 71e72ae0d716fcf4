// Plotter connections: the model table with its defaults, the settings of every configured plotter, the
// current plotter and the texts plotters are listed under (markers, plotting and cutting).
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

enum UsePortType : uint8_t { NoPort = 0, OnlyLPT = 1, OnlyCom = 2, COMLPT = 3 };

// Model codes run 0..PlotModelLast; 0 is a plotter that is not used.
constexpr int32_t PlotModelLast = 62;

// One plotter's connection. The port, port kind, serial, network and direct-output fields are only kept here:
// the suite's plot program drives the devices from the same settings, this program opens no port.
struct IOPlotParam {
    QString PlotIdent; // from the model table, never stored
    QString PlotAlias;
    uint8_t PlotIndex = 0;
    uint8_t PlotType = 0;
    QString PlotQueDir;
    bool PlotIgnoreQue = false;
    uint8_t PlotPortType = 0; // 0 COM, 1 LPT
    bool PlotLAN = false;
    bool Plotdirect = false;
    // For the printer-driver models 1 and 51: the 1-based index of the printer in the print layer's list,
    // which lists printers by name so that the index stays put.
    uint8_t PlotPort = 0;
    UsePortType PlotUsePort = NoPort;
    QString PlotComIni;
    int32_t PlotMaxX = 0;
    int32_t PlotMaxY = 0;
};

// The plotter this action plots to, 1-based; the connection of the running plot job.
extern int32_t CurrentPlotter;
extern IOPlotParam PlotIO;
// Identifiers never change; display names are replaced by their language texts at start.
extern const std::array<QString, PlotModelLast + 1> PlotModelIdent;
extern std::array<QString, PlotModelLast + 1> PlotModelName;

// The built-in display name of a model code (before the language texts replace it).
QString BuiltInPlotModelName(int32_t code);

QString PlotterSectionName(int32_t n);
QString PlotterPropSectionName(int32_t n);
void SetPlotTypeDefaults(int32_t code, IOPlotParam &io);
// The longest side of a plot area that the connection takes: the longest any model's defaults give (an
// HP-GL file plots markers 60 m long), so that a plotter is never stored shorter than it was set up.
int32_t LongestPlotArea();
void ReadPlotterSection(const QString &section, IOPlotParam &io);
void WritePlotterSection(const QString &section, const IOPlotParam &io);
// A negative n leaves the record untouched.
void ReadPlotterParams(int32_t n, IOPlotParam &io);
void WritePlotterParams(int32_t n, const IOPlotParam &io);
int32_t PlotterTypeOf(int32_t n);
// Only plotter 1 decides: with it unused no plot queue is read or written, whatever the others are.
bool PlotterNotConfigured();
int32_t PlotterCount();
int32_t ReadPlotDriverIndex();
void SaveDefaultPlotter(int32_t index);
int32_t LoadDefaultPlotter();
int32_t CurrentPlotterNumber();
QString ReadPlotterListName(int32_t n);
void WritePlotterListName(int32_t n, const QString &text);
QString PlotterDisplayName(const IOPlotParam &io);
QString PlotterListText(const IOPlotParam &io);
void FillPlotterList(QStringList &list);
bool GetPlotTypeFlag(int32_t code);
void LoadPlotterTypeNames();

// The plotter a settings store without any plotter gets at start, so that plotting works from the first
// run: an HP-GL pen plotter whose output goes to files.
constexpr int32_t FirstPlotterModel = 53;
// Sets plotter 1 up as FirstPlotterModel, its queue the folder "PLOT" of the work folder (made when missing),
// its sheet sized to each plot ("PlotAutoList"), when the store holds no plotter at all (neither the section
// "plotters" nor plotter 1's); true when it did. A store that has plotters, even unused ones, is left alone.
bool SetUpFirstPlotter();

bool IsWindowsDriverPlot(int32_t code);
bool IsPrinterPlot(int32_t code);
bool IsPagePlot(int32_t code);
