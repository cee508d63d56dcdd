#include "online/unit3.h"

#include "app/imagelist.h"
#include "app/prompts.h"

#include <QTabWidget>
#include <QWidget>

TForm3::TForm3(const TImageList &, Prompts &, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Form3"));
    resize(301, 354);
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(new QWidget, QStringLiteral("Software Update"));
    PageControl1->addTab(new QWidget, QStringLiteral("Nachricht senden"));
    PageControl1->setCurrentIndex(1);
    PageControl1->setGeometry(0, 0, 301, 354);
}

void TForm3::ShowModalOnPage(int pageIndex)
{
    PageControl1->setCurrentIndex(pageIndex);
    exec();
}
