#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tesmyr {

// An image's attributes as the editor applies them; an empty one is absent.
struct ImageData
{
    QString src;
    QString alt;
    QString width;
    QString height;
    QString border;
};

// Chooses an image's source and sets its text and size, for a new image or the selected one.
class ImageDialog : public QDialog
{
    Q_OBJECT
public:
    // documentFile: the page's file, for addresses relative to its folder; may be empty.
    ImageDialog(const ImageData &initial, const QString &documentFile, QWidget *parent = nullptr);

    ImageData value() const;

    // The address a page at documentFile uses for a local image: relative when the image is in
    // the page's folder or below, a file URL otherwise.
    static QString sourceForFile(const QString &imageFile, const QString &documentFile);

private:
    void browse();
    void updateButtons();

    QString m_documentFile;
    QLineEdit *m_src = nullptr;
    QLineEdit *m_alt = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QLineEdit *m_border = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace tesmyr
