format=PG1
name=Panorama over three
style=free
size=360,240
element=Photo Rect 0 0 360 120
element=Photo Rect 0 120 120 120
element=Photo Rect 120 120 120 120
element=Photo Rect 240 120 120 120
