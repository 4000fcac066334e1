#pragma once

#include <QDir>
#include <QString>

class CreaturePainter;
class QImage;
class Sound;

// Writes every picture and sound into pictures/ and sounds/ under one assets folder.
class AssetGenerator {
  public:
    explicit AssetGenerator(const QString& assetsDir);

    bool run();

  private:
    bool writePictures();
    bool writeSprites(const CreaturePainter& creature, const QString& prefix);
    bool writeSounds();
    bool savePicture(const QImage& image, const QString& name);
    bool report(bool ok, const QString& path);
    QString pathOf(const QString& folder, const QString& name) const;

    QDir root_;
};
