varying vec4 Coord;
void main()
{
  gl_TexCoord[0]  = gl_MultiTexCoord0;
  gl_Position = ftransform();
  Coord = gl_Position;
}
