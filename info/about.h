#pragma once

#include <QDialog>

class TImageList;

/// The about box "Über Tarvello".
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(const TImageList &icons, QWidget *parent = nullptr);
};
