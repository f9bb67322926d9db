// The gem render pair's outside scene. The benchmark writes two files
// beside it before each render:
//   stone.inc  Stone (a mesh2 of the test brilliant), StoneIor (its
//              refractive index), EyeDistance and Extent (the eye on the
//              axis of view and the half width of the picture in the plane
//              through the stone's centre);
//   lamps.inc  the lamps of our renderer's scene, each a glowing disc at
//              its distance, facing the stone, on black.
// Coordinates are ours with z turned round (this tracer's frame is
// left-handed): the eye looks along +z at the table, x to the right, y up.
// The stone is clear, without absorption or dispersion; every colour it
// shows comes from the lamps by reflection and refraction, as in ours.
#version 3.7;

#include "stone.inc"

global_settings {
    assumed_gamma 1.0
    max_trace_level 12
    adc_bailout 0.0001
}

background { rgb 0 }

camera {
    perspective
    location <0, 0, -EyeDistance>
    direction <0, 0, EyeDistance>
    right x * 2 * Extent
    up y * 2 * Extent
}

object {
    Stone
    texture {
        pigment { rgbf 1 }
        finish {
            ambient 0
            diffuse 0
            specular 0
            reflection { 0, 1 fresnel on }
            conserve_energy
        }
    }
    interior { ior StoneIor }
}

#include "lamps.inc"
