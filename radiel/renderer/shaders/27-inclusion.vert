// Store source 27: an inclusion face. The face colour comes as the primary
// colour; texture coordinate 0 holds the photograph's (s, t) and the
// destination pixel (px, py) in the working copy.
void main()
{
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
