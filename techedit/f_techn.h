// The technologist dialog: the author of the open technology, chosen from the list file of technologist
// names in the work folder (technology editor).
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;

// WorkDir + "Technologi.lst": one name a line.
QString TechnologistListFileName();
// The last name chosen, the author of every new technology.
QString ReadTechnologistSetting();

class Tdtechn : public QDialog
{
    Q_OBJECT
public:
    explicit Tdtechn(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *BitBtn5 = nullptr;

    // OK: the trimmed name becomes the author and the setting; a name not yet listed is added and the list
    // file written again.
    void Button1Click();
    // The list editor of the views; after its OK the edited names are written to the list file and listed.
    void BitBtn5Click();
};

int32_t ExecTechn(QWidget *owner);
