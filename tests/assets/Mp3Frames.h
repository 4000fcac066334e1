#pragma once

#include <QString>

// Walks an MPEG-1 Layer III stream frame by frame, which proves it is one a decoder can follow.
class Mp3Frames {
  public:
    static Mp3Frames read(const QString& path);

    QString error;  // empty when every byte belonged to a frame (or a tag)
    int frames = 0;
    int rate = 0;

    double seconds() const;
};
