format=PG1
name=Three slanted strips
style=free
size=300,200
element=Photo Rect 0 0 110 0 Corner 0 200
element=Photo Rect 110 0 210 0 Corner 70 200
element=Photo Rect 210 0 300 0 Corner 170 200
