#pragma once

#include <QVideoFrame>

typedef struct _GstSample GstSample;

// A GStreamer sample of planar 4:2:0 video (caps video/x-raw, format I420,
// in GStreamer's default plane layout) as a frame of its own, its planes
// copied: the sample goes back to GStreamer at once. A picture of an odd
// height gets a last row again, so that every frame's height is even. An
// invalid frame for any other sample.
QVideoFrame videoFrameOf(GstSample *sample);
