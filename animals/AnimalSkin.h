#pragma once
// An animal model's skin: the sample models name their hide "...1.tex" (or 2, 3)
// and its alpha map "...1_a.tex"; a skin swaps both for textures of its own. The
// live animals and the trophies (the trophy room's stands, the lobby's results
// view) dress their models through this one function.
class C3DObject;

struct AnimalSkinCount {
    int colour = 0;  // materials that took the colour texture
    int alpha = 0;   // materials that took the alpha texture
};

// Gives the skin materials of the model the colour and alpha textures (engine
// resource handles; a handle that is not a loaded texture leaves its materials as
// they are). Answers how many materials took each.
AnimalSkinCount ApplyAnimalSkin(C3DObject& model, int colour, int alpha);
