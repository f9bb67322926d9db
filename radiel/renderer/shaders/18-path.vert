// Store source 18: the light paths leaving the stone. Per vertex the
// record's exit point comes as the texture coordinate and its direction as
// the normal, both in scene coordinates.
varying vec3 exitPoint;
varying vec3 exitDirection;

void main()
{
    exitPoint = gl_MultiTexCoord0.xyz;
    exitDirection = gl_Normal;
    gl_Position = ftransform();
}
