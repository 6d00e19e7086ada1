format=PG1
name=Single photo, landscape
style=free
size=300,200
element=Photo Rect 0 0 300 200
