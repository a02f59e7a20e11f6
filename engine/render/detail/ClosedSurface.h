#pragma once
// Whether a mesh's faces close around a volume, and which way they are wound
// seen from outside. The back faces of a closed surface always lie behind its
// front faces while the eye is outside it, so the renderer leaves them out
// (face culling): the picture stays the same at about half the faces' cost.
//
// Corners weld where they share a position and a bone (texture seams split
// vertices but not the surface; corners on different bones part when the
// skeleton moves, so such a seam counts as an opening).
struct CModelMesh;

// +1: closed, the faces' corners run counter-clockwise seen from outside in
// the model's own axes (the enclosed volume comes out positive); -1: closed
// and wound the other way; 0: open (an edge without exactly one partner running
// back along it), a face with two corners welded together, or no volume.
int OuterWinding(const CModelMesh& mesh);
