#pragma once

#include <QImage>
#include <QString>
#include <vector>

class QPainter;

// One picture showing every sprite frame and the web, labelled, for a person to look over.
class ContactSheet {
  public:
    struct Row {
        QString name;
        std::vector<QImage> frames;
    };

    ContactSheet(std::vector<Row> rows, QImage overlay);

    QImage render() const;

  private:
    void paintRow(QPainter& painter, const Row& row, int top) const;
    void paintOverlay(QPainter& painter, int top) const;
    static QImage checkerboard(QSize size);

    std::vector<Row> rows_;
    QImage overlay_;
};
