// Tolerances of hit testing and the geometric constants the model re-exports.

// Margin around a text's box for its selection box, hit box and handles.
export const SELECTION_PADDING = 5;
export const MIN_TEXT_SCALE = 0.2;
// Shift snapping of lines and arrows: 15 degrees.
export const ANGLE_SNAP_STEP = Math.PI / 12;

// Reach of a click to a stroke or segment, and radius of a handle.
export const HIT_REACH = 10;
// Half-width of the band along a rectangle's edges.
export const EDGE_BAND = 5;
export const OVAL_TOLERANCE = 0.15;
// Below this radius an oval is hit like a line along its diagonal.
export const MIN_OVAL_RADIUS = 5;
export const MIN_ARROW_HIT_LENGTH = 20;
// Shorter segments are not snapped by Shift.
export const MIN_SNAP_LENGTH = 30;
export const MIN_RATIO_SIDE = 0.01;
export const MIN_RATIO = 0.02;
export const MAX_RATIO = 50;
// Vertices of the polygon that stands for an oval's outline in the eraser test.
export const OVAL_ERASER_VERTICES = 32;
